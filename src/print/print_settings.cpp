/*
 * Holds the print settings and their starting values; print_loop overwrites some for an export
 * run, and print_return restores those afterwards.
 */
#include "print/print.h"

namespace de91 {

char pr_opt1 = '1', pr_opt2 = '1', pr_opt3 = 'N', pr_opt4 = 'N', pr_opt5 = '1', pr_opt6 = 'Y',
     pr_opt7 = 'N', pr_opt8 = 'Y', pr_opt9 = 'Y', pr_opt10 = 'N', pr_opt11 = 'N', pr_opt12 = '1',
     pr_opt13 = 'Y';
char pr_setup1[42] = "                                        ";
char horiz_in[4] = "   ";
char vert_in[4] = "   ";
int horiz_adj = 0;
int vert_adj = 0;
char pr_type1 = '1';
char pr_connect1 = '1';
// Any value but 'D' makes printer_defaults write the grid below over codes A to K.
char printer_code_override = 'D';
int16_t printer_codea[kCodeCells], printer_codeb[kCodeCells], printer_codec[kCodeCells],
    printer_coded[kCodeCells], printer_codee[kCodeCells];

}  // namespace de91
