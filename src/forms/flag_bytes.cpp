/*
 * Holds the flag bytes that link a form's fields to the instances supporting them, in one array
 * divided by kFlagStart, with a fixed pointer to each type's part.
 */
#include "forms/forms.h"

namespace de91 {

uint8_t puser[kMaxScreenItems];

uint8_t flag_store[kFlagStart[kFormTypes] + kMaxScreenItems];

// Type 2 has no pointer of its own: kFlagStart gives it the same start as type 1, so this one
// serves both main forms.
uint8_t* const pMA1 = flag_store + kFlagStart[1];
uint8_t* const pMABD = flag_store + kFlagStart[3];
uint8_t* const pMAF625 = flag_store + kFlagStart[4];
uint8_t* const pMAF12 = flag_store + kFlagStart[5];
uint8_t* const pMAE1 = flag_store + kFlagStart[6];
uint8_t* const pMAE2 = flag_store + kFlagStart[7];
uint8_t* const pMAE3 = flag_store + kFlagStart[8];
uint8_t* const pMANTSL = flag_store + kFlagStart[9];
uint8_t* const pMABDNR = flag_store + kFlagStart[10];
uint8_t* const pMARDNR = flag_store + kFlagStart[11];
uint8_t* const pMAENR1 = flag_store + kFlagStart[12];
uint8_t* const pMAENR2 = flag_store + kFlagStart[13];
uint8_t* const pMAENR3 = flag_store + kFlagStart[14];
uint8_t* const pMANTSLNR = flag_store + kFlagStart[15];
uint8_t* const pMAEBED = flag_store + kFlagStart[16];
uint8_t* const pMA2210 = flag_store + kFlagStart[17];
uint8_t* const pLIST = flag_store + kFlagStart[18];
uint8_t* const pMAES = flag_store + kFlagStart[19];

}  // namespace de91
