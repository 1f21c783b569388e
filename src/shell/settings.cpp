/*
 * Starting screen attributes, background in the high four bits and text in the low (0x17 is light
 * grey on blue), and two Y/N switches.
 */
#include "shell/shell.h"

namespace de91 {

uint8_t c_bkgd = 0x10;
uint8_t c_normtext = 0x17;
uint8_t c_hightext = 0x1F;
uint8_t c_data = 0x17;
uint8_t c_message = 0x1B;
uint8_t c_status = 0x1B;
uint8_t c_clear = 0x17;
uint8_t c_datareverse = 0x71;
uint8_t c_windowbkgd = 0x30;
uint8_t c_windowtext = 0x30;
uint8_t c_windowdata = 0x3F;
uint8_t c_windowbord = 0x3F;
uint8_t c_windowreverse = 0x0F;

char whole_dol = 'N';
char auto_skip = 'Y';

}  // namespace de91
