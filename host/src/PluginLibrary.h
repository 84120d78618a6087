#pragma once
// The accounting plug-in loaded with dlopen: its three entry points, LibExit
// and dlclose when released.

#include "host/SearchMenu.h"

#include <QString>

namespace nubra::host {

class PluginLibrary {
public:
    using DBSyncFn = void (*)(void*, void*, void*);
    using ExFn = void (*)(void*, bool);
    using LibExitFn = void (*)();

    // Loads path; fails with nubra::Error naming the loader's reason.
    explicit PluginLibrary(const QString& path);
    // LibExit (when DBSync ran) and dlclose.
    ~PluginLibrary();
    PluginLibrary(const PluginLibrary&) = delete;
    PluginLibrary& operator=(const PluginLibrary&) = delete;

    void dbSync(void* handle);
    void openImport(bool modal);
    // The plug-in's optional windows without arguments (older plug-ins lack
    // them): the journal, the change of an entry's date, the import batches.
    enum class Janela { Lancamentos, AlterarData, Lotes };
    bool has(Janela janela) const { return window(janela) != nullptr; }
    void open(Janela janela);
    // The search dialogs' accessors this plug-in exports (older ones lack them).
    const SearchEntryPoints& searches() const { return searches_; }

private:
    void* lib_ = nullptr;
    DBSyncFn dbSync_ = nullptr;
    ExFn import_ = nullptr;
    LibExitFn libExit_ = nullptr;
    using WindowFn = void (*)();
    WindowFn window(Janela janela) const;
    WindowFn lancamentos_ = nullptr;
    WindowFn alterarData_ = nullptr;
    WindowFn lotes_ = nullptr;
    SearchEntryPoints searches_;
};

// The plug-in's file: beside the executable, else in the installed package's
// private folder (../lib/nubra from the executable's).
QString pluginPath();

} // namespace nubra::host
