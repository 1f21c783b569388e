/*
 * Connects the form, editor and system options hooks at one point.
 */
#include "editor/editor.h"
#include "forms/forms.h"
#include "shell/shell.h"

namespace de91 {

void install_hooks() {
  install_form_hooks();
  install_editor_hooks();
  open_system_options = sys_options;
}

}  // namespace de91
