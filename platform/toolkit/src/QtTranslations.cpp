#include "platform/toolkit/QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <memory>

namespace nubra::toolkit {

namespace {
const QString kName = QStringLiteral("nubra_qtbase_pt_BR");
}

bool installQtTranslations()
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) return false;
    // Qt's locale-bound words too (the file types' names, the date editors'
    // forms) speak the interface's language, not the machine's.
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    if (app->findChild<QTranslator*>(kName, Qt::FindDirectChildrenOnly)) return true;
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(QStringLiteral("qtbase_pt_BR"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) return false;
    translator->setObjectName(kName);
    translator->setParent(app); // lives as long as the application it translates
    return QCoreApplication::installTranslator(translator.release());
}

} // namespace nubra::toolkit
