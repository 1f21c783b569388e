// The settlement of a main form: overpaid with the refund less any penalty, or the balance due
// with the penalty.
#include "calc/calc.h"
#include "forms/forms.h"
#include "util/util.h"

namespace de91 {

void settle(const SettlementLines& l) {
  xMA1& m = fMA1;
  if (l.payments > l.tax) {
    l.overpayment = saturate(int64_t{l.payments} - l.tax);
    m.overpaid = l.overpayment;
    l.refund = saturate(int64_t{l.overpayment} - l.applied);
    m.refund = l.refund;
    l.tax_due = m.owe = l.total_due = m.balancedue = 0;
    m.penalty = saturate(int64_t{l.penalty_b} + l.penalty_c + l.penalty_d);
    if (m.penalty > 0) {
      if (m.refund > 0 && m.refund < m.penalty) {
        l.total_due = m.penalty - m.refund;
        m.balancedue = l.total_due;
        l.refund = m.refund = 0;
      } else if (m.refund > 0) {
        l.refund = l.refund - m.penalty;
        m.refund = l.refund;
      } else {
        l.total_due = m.penalty;
        m.balancedue = l.total_due;
      }
    }
    return;
  }
  l.overpayment = m.overpaid = l.applied = l.refund = m.refund = 0;
  l.tax_due = saturate(int64_t{l.tax} - l.payments);
  m.owe = l.tax_due;
  // The penalty is named here as well, since the balance due holds it.
  m.penalty = saturate(int64_t{l.penalty_b} + l.penalty_c + l.penalty_d);
  l.total_due = saturate(int64_t{l.tax_due} + m.penalty);
  m.balancedue = l.total_due;
}

}  // namespace de91
