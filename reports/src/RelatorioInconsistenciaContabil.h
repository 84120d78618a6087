#pragma once
// The report "Relação Inconsistências Contabilização": its page, bands and
// items as designed (millimetres, Arial). The two header labels start as "-"
// and are filled before every printing.

#include "platform/report/Report.h"

namespace nubra::reports {

report::Report buildRelatorioInconsistenciaContabil();

// The header labels RelatorioBeforePrint fills.
report::Label& pplbEmpresa(report::Report& r);
report::Label& pplbPeriodo(report::Report& r);

} // namespace nubra::reports
