/*
 * Defines the form table and the current form context, which starts out on the system form's
 * tables.
 */
#include "screen/form_tables.h"
#include "screen/screen.h"

namespace de91 {

table4 form[kFormTypes];

table1a* actd = duser;
textitem* actt = tuser;
uint8_t* actp = nullptr;
void* dataptr = nullptr;
uint16_t databytes = 0;
int datainbuff = 0;
int saved = 1;

void (*select_form)(int t) = nullptr;
void (*bind_form_fields)(int t) = nullptr;

}  // namespace de91
