#include "platform/toolkit/Application.h"

#include "platform/toolkit/MessagePresenter.h"
#include "platform/toolkit/QtTranslations.h"
#include "platform/toolkit/SilentAbort.h"
#include "platform/data/Errors.h"

#include <QString>

namespace nubra::toolkit {

namespace {
Application* current = nullptr;
}

Application::Application()
{
    setObjectName(QStringLiteral("Application"));
    current = this;
    // The library's windows use Qt's dialogs and menus: in Portuguese in any host.
    installQtTranslations();
}

Application::~Application()
{
    // Children first (data modules, dialogs), then the windows of the main window.
    qDeleteAll(children());
    mainWindow_.reset();
    if (current == this) current = nullptr;
}

Application* Application::instance() { return current; }

QWidget* Application::mainWindow()
{
    if (!mainWindow_) {
        mainWindow_ = std::make_unique<QWidget>();
        mainWindow_->setObjectName(QStringLiteral("Application_MainWindow"));
        mainWindow_->setAttribute(Qt::WA_DontShowOnScreen);
    }
    return mainWindow_.get();
}

void Application::handleException(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const SilentAbort&) {
        return;
    } catch (...) { }
    if (handler_) {
        try {
            handler_(error);
            return;
        } catch (...) {
            // a failing handler falls back to the default display
        }
    }
    showDefaultError(error);
}

QString exceptionText(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("Erro desconhecido");
    }
}

void showDefaultError(std::exception_ptr error) { messagePresenter().show(exceptionText(error), MessageIcon::Error); }

} // namespace nubra::toolkit
