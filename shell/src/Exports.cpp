// The plug-in's exported entry points and its start-up at load.
//
// The host creates its QApplication, then loads the library with dlopen. The
// static initialiser below runs during dlopen and runs the start-up block;
// the static object's destructor runs at dlclose and destroys what the
// application object still owns. A failure at load goes to the default error
// display, as nothing else is installed yet.

#include "shell/Library.h"
#include "platform/toolkit/Guard.h"

#include <QApplication>
#include <cstdio>

namespace {

struct LibraryLoad {
    LibraryLoad()
    {
        if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
            std::fputs("libnubra_contabil: carregada sem QApplication; a biblioteca não foi iniciada.\n", stderr);
            return;
        }
        nubra::toolkit::guarded([] { nubra::shell::startUp(); });
    }
    ~LibraryLoad() { nubra::shell::shutDown(); }
};

const LibraryLoad libraryLoad;

} // namespace

extern "C" {

// The host's failures reach it as exceptions (the host is C++ too).
void DBSync(void* /*ignored*/, void* handle, void* /*ignored*/) { nubra::shell::DBSync(handle); }

void Ex_F_ImportacaoLancamentoContabilRubi(void* /*ignored*/, bool modal) { nubra::shell::Ex_F_ImportacaoLancamentoContabilRubi(modal); }

// The change of an entry's date.
void Ex_F_AlteraDataLancamento() { nubra::shell::Ex_F_AlteraDataLancamento(); }

// The host's "Lançamentos" menu: the current company's journal.
void Ex_F_DiarioLancamentos() { nubra::shell::Ex_F_DiarioLancamentos(); }

// The host's "Lotes de importação" menu: the current company's import batches.
void Ex_F_LotesImportacao() { nubra::shell::Ex_F_LotesImportacao(); }

void LibExit() { nubra::shell::LibExit(); }
}
