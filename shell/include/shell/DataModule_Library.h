#pragma once
// The library's data module: the one connection Data_Base, the interface
// language dispatcher and the grid pack's localizer.

#include "platform/data/Database.h"
#include "platform/lang/LangDispatcher.h"
#include "platform/lang/Localizer.h"

#include <QObject>
#include <QString>
#include <memory>

namespace nubra::shell {

class TDataModule_Library : public QObject {
public:
    // translationFolder: where "traducaodevexpress.ini" is looked for (the
    // host executable's folder in production).
    explicit TDataModule_Library(const QString& translationFolder, QObject* owner = nullptr);
    ~TDataModule_Library() override;

    lang::LangDispatcher siLangDispatcher_Main{{QStringLiteral("Portuguese"), QStringLiteral("Spanish"), QStringLiteral("English")}};
    std::unique_ptr<data::Database> Database1;
    lang::Localizer cxLocalizer;

    // Makes the company the session's current company.
    void SetEmpresa(double codigo_empresa);

    // The parameters the connection opens with until the host's replace them.
    static QStringList defaultParams();

private:
    void DataModuleCreate(const QString& translationFolder);
    void Database1AfterConnect(data::Database& connection);
};

} // namespace nubra::shell
