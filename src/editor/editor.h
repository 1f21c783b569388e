// The editor room: editing a return on its forms. It holds the form handler (the editing loop of
// one instance and the dispatch of its command keys), the command menu, saving from a form, the
// delete and review commands, the forms list and the tax summary screen. It owns leaving_return.
// It calls the rooms below it (forms, calc, storage, print, federal, calculator and what they
// stand on); the system options of the shell above it it reaches through open_system_options.
#pragma once

#include <cstdint>

namespace de91 {

// The form handler: the editing loop of one instance with its command keys; each nested call
// returns to the level that opened it.
int form_handler(int inst);
// Set when the user agreed to quit the return without saving: every form-handler level, and the
// forms list that opened one, leaves until the caller of the first level is back.
extern bool leaving_return;
// The command menu; 1 when the current instance is gone and the handler must leave.
int choice_F5_menu(int type, int copy, int fld, int inst);
// Saving from a form: recomputes instance inst and its parents, then the save screen; 1 when
// the return was saved.
int choice_F2_save(int inst);
// The forms list: opens the forms the return holds.
void choice_F8_forms(int type);
void xferto_selected_form(int t, int type);

// The key context, function-key bar and frame of form editing.
void setup();
// The tax summary screen of the return in memory.
void tax_summary();

// The delete list from a form; 1 when instance inst was deleted, moved to another number or no
// longer holds that copy (the form handler then leaves).
int choice_delete_forms(int type, int copy, int inst);
// The review list: opens the first marked instance.
void choice_review_forms(int type);
// True when instance inst still holds copy `copy` of type `type`.
bool instance_still(int inst, int type, int copy);
// The instance holding copy `copy` of type `type`, or -1: how an instance is found again after a
// computation removed a worksheet and the instances after it moved down.
int find_instance(int type, int copy);

// Installed by the shell at start-up: the system options screens, opened from a form.
extern void (*open_system_options)();
// Installs the hooks of the rooms below that the editor answers: restore_form_editing (setup)
// and find_instance_again (find_instance).
void install_editor_hooks();

}  // namespace de91
