#include "shell/DataModule_Library.h"

#include "common/SqlIdentifiers.h"
#include "common/SqlText.h"
#include "platform/base/Error.h"
#include "platform/data/Query.h"
#include "platform/settings/DeploymentSettings.h"
#include "platform/toolkit/FormatSettings.h"
#include "platform/toolkit/Guard.h"

#include <QDir>
#include <QFileInfo>
#include <stdexcept>

namespace nubra::shell {

namespace {

// A function, not a global: the start-up block runs from a static initialiser.
QString kAlias() { return QStringLiteral("Data_Base"); }

QString setting(settings::Key key) { return settings::value(key).value_or(QString()); }

void setEmpresa(double codigo)
{
    data::Query q(kAlias());
    q.setSql(common::sqlText(u"BEGIN NUBRA.PKG_NUBRA.SET_EMPRESA(:empresa); END;"));
    q.paramByName(QStringLiteral("empresa")).setAsFloat(codigo);
    q.execSQL();
}

} // namespace

TDataModule_Library::TDataModule_Library(const QString& translationFolder, QObject* owner) : QObject(owner)
{
    setObjectName(QStringLiteral("DataModule_Library"));
    Database1 = std::make_unique<data::Database>(kAlias());
    Database1->setDriverName(QStringLiteral("ORACLE"));
    Database1->setParams(defaultParams());
    Database1->setAfterConnect([this](data::Database& db) { Database1AfterConnect(db); });
    DataModuleCreate(translationFolder);
}

TDataModule_Library::~TDataModule_Library() = default;

QStringList TDataModule_Library::defaultParams()
{
    return {
        QStringLiteral("SERVER NAME=") + setting(settings::Key::ServerName),
        QStringLiteral("NET PROTOCOL=TNS"),
        QStringLiteral("OPEN MODE=READ/WRITE"),
        QStringLiteral("SCHEMA CACHE SIZE=8"),
        QStringLiteral("LANGDRIVER=BLLT1PT0"),
        QStringLiteral("SQLQRYMODE=SERVER"),
        QStringLiteral("SQLPASSTHRU MODE=SHARED AUTOCOMMIT"),
        QStringLiteral("SCHEMA CACHE TIME=-1"),
        QStringLiteral("MAX ROWS=-1"),
        QStringLiteral("BATCH COUNT=200"),
        QStringLiteral("ENABLE SCHEMA CACHE=FALSE"),
        QStringLiteral("SCHEMA CACHE DIR="),
        QStringLiteral("ENABLE BCD=FALSE"),
        QStringLiteral("ENABLE INTEGERS=FALSE"),
        QStringLiteral("LIST SYNONYMS=NONE"),
        QStringLiteral("ROWSET SIZE=20"),
        QStringLiteral("BLOBS TO CACHE=6144"),
        QStringLiteral("BLOB SIZE=8192"),
        QStringLiteral("USER NAME=") + setting(settings::Key::UserName),
        QStringLiteral("PASSWORD=") + setting(settings::Key::Password),
        QStringLiteral("DEFAULT COMPANY=1"),
    };
}

void TDataModule_Library::DataModuleCreate(const QString& translationFolder)
{
    const QString path = QDir(translationFolder).filePath(QStringLiteral("traducaodevexpress.ini"));
    if (!QFileInfo::exists(path)) return;
    // An unreadable file is reported and the creation goes on, localizer inactive.
    toolkit::guarded([&] {
        cxLocalizer.loadFromFile(path);
        cxLocalizer.setLanguageIndex(1);
        cxLocalizer.activate();
    });
}

void TDataModule_Library::Database1AfterConnect(data::Database& connection)
{
    // Role name and password go into the statement text (the server's SQL
    // takes no parameter there), each as a quoted identifier, so a setting
    // such as "Senha@2024" works and none can change the statement. A plain
    // role name is written in upper case first, as the server reads it
    // unquoted; a password is taken exactly as written.
    const QString role = setting(settings::Key::RoleName);
    const std::optional<QString> quotedRole = common::quotedIdentifier(common::isPlainIdentifier(role) ? role.toUpper() : role);
    const std::optional<QString> quotedPassword = common::quotedIdentifier(setting(settings::Key::RolePassword));
    if (!quotedRole)
        throw nubra::Error(QStringLiteral("O nome do papel do banco (NUBRA_ROLE_NAME / [banco] papel) está ausente ou contém "
                                          "aspas duplas ou caracteres de controle."));
    if (!quotedPassword)
        throw nubra::Error(QStringLiteral("A senha do papel do banco (NUBRA_ROLE_PASSWORD / [banco] senha_papel) está "
                                          "ausente ou contém aspas duplas ou caracteres de controle."));
    data::Query q(kAlias());
    q.setSql(QStringLiteral("SET ROLE ") + *quotedRole + QStringLiteral(" IDENTIFIED BY ") + *quotedPassword);
    q.execSQL();
    q.setSql(common::sqlText(u"BEGIN NUBRA.SET_NLS_PARAMETERS; END;"));
    q.execSQL();
    q.setSql(common::sqlText(u"BEGIN NUBRA.PKG_NUBRA.SET_EMPRESA(:empresa); END;"));
    const double empresa = toolkit::strToFloat(connection.paramValue(QStringLiteral("DEFAULT COMPANY"))).value_or(1.0);
    q.paramByName(QStringLiteral("empresa")).setAsFloat(empresa);
    q.execSQL();
}

void TDataModule_Library::SetEmpresa(double codigo_empresa) { setEmpresa(codigo_empresa); }

} // namespace nubra::shell
