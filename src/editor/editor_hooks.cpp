/*
 * Lets lower rooms reach setup and find_instance through hooks they own.
 */
#include "editor/editor.h"
#include "forms/forms.h"

namespace de91 {

void (*open_system_options)() = nullptr;

void install_editor_hooks() {
  restore_form_editing = setup;
  find_instance_again = find_instance;
}

}  // namespace de91
