#include "PluginLibrary.h"

#include "platform/base/Error.h"
#include "platform/base/FileProblem.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <dlfcn.h>

namespace nubra::host {

namespace {

template <class F> F symbol(void* lib, const char* name)
{
    void* s = dlsym(lib, name);
    if (!s) throw nubra::Error(QStringLiteral("O plug-in contábil não exporta %1.").arg(QString::fromUtf8(name)));
    return reinterpret_cast<F>(s);
}

} // namespace

// Beside the program in the build tree; installed, in the package's private
// folder (/usr/bin/nubra, /usr/lib/<multiarch>/nubra/libnubra_contabil.so),
// or ../lib/nubra of a layout without the multiarch level. When none holds
// it, the path beside the program, so the message names where it was looked
// for first.
QString pluginPath()
{
    const QDir bin(QCoreApplication::applicationDirPath());
    const QString name = QStringLiteral("libnubra_contabil.so");
    const QString beside = bin.filePath(name);
    if (QFileInfo::exists(beside)) return beside;
#ifdef NUBRA_PRIVATE_LIBDIR
    const QString packaged = QDir::cleanPath(bin.filePath(QStringLiteral("../" NUBRA_PRIVATE_LIBDIR "/") + name));
    if (QFileInfo::exists(packaged)) return packaged;
#endif
    const QString installed = QDir::cleanPath(bin.filePath(QStringLiteral("../lib/nubra/") + name));
    return QFileInfo::exists(installed) ? installed : beside;
}

PluginLibrary::PluginLibrary(const QString& path)
{
    lib_ = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!lib_) {
        // The loader's own words are English: they go to the log, the user
        // reads what the path shows, or what is left when it shows nothing.
        const char* detail = dlerror();
        if (detail) qWarning("nubra: %s", detail);
        QString why = whyNotReadable(path);
        if (why.isEmpty()) why = QStringLiteral("o arquivo não é um plug-in válido para este sistema ou lhe falta uma biblioteca");
        throw nubra::Error(QStringLiteral("Não foi possível carregar o plug-in contábil %1: %2.").arg(path, why));
    }
    try {
        dbSync_ = symbol<DBSyncFn>(lib_, "DBSync");
        import_ = symbol<ExFn>(lib_, "Ex_F_ImportacaoLancamentoContabilRubi");
        libExit_ = symbol<LibExitFn>(lib_, "LibExit");
        lancamentos_ = reinterpret_cast<WindowFn>(dlsym(lib_, "Ex_F_DiarioLancamentos"));
        alterarData_ = reinterpret_cast<WindowFn>(dlsym(lib_, "Ex_F_AlteraDataLancamento"));
        lotes_ = reinterpret_cast<WindowFn>(dlsym(lib_, "Ex_F_LotesImportacao"));
        searches_.pesquisaGlobal5 = reinterpret_cast<Ex_F_PesquisaGlobal5_t>(dlsym(lib_, "Ex_F_PesquisaGlobal5"));
        searches_.pesquisaGlobal2 = reinterpret_cast<Ex_F_PesquisaGlobal2_t>(dlsym(lib_, "Ex_F_PesquisaGlobal2"));
        searches_.pesquisaGlobal5Report = reinterpret_cast<Ex_F_PesquisaGlobal5Report_t>(dlsym(lib_, "Ex_F_PesquisaGlobal5Report"));
        searches_.pesquisaGlobal = reinterpret_cast<Ex_F_PesquisaGlobal_t>(dlsym(lib_, "Ex_F_PesquisaGlobal"));
    } catch (...) {
        dlclose(lib_);
        throw;
    }
}

PluginLibrary::~PluginLibrary()
{
    try {
        libExit_();
    } catch (...) {
        // the library is released either way
    }
    dlclose(lib_);
}

void PluginLibrary::dbSync(void* handle) { dbSync_(nullptr, handle, nullptr); }

void PluginLibrary::openImport(bool modal) { import_(nullptr, modal); }

PluginLibrary::WindowFn PluginLibrary::window(Janela janela) const
{
    switch (janela) {
    case Janela::Lancamentos: return lancamentos_;
    case Janela::AlterarData: return alterarData_;
    case Janela::Lotes: return lotes_;
    }
    return nullptr;
}

void PluginLibrary::open(Janela janela)
{
    if (WindowFn fn = window(janela)) fn();
}

} // namespace nubra::host
