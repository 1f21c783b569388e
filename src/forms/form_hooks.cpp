/*
 * Connects the screen engine's hooks to set_addr and adr_form.
 */
#include "forms/forms.h"

namespace de91 {

void (*restore_form_editing)() = nullptr;
int (*find_instance_again)(int type, int copy) = nullptr;

void install_form_hooks() {
  select_form = set_addr;
  bind_form_fields = adr_form;
}

}  // namespace de91
