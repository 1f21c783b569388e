// Saving the return from inside a form.
#include "calc/calc.h"
#include "editor/editor.h"
#include "forms/forms.h"
#include "storage/storage.h"

namespace de91 {

int choice_F2_save(int inst) {
  calc_return(inst);
  return save_return();
}

}  // namespace de91
