#include "HandlerGuard.h"

#include "platform/toolkit/SilentAbort.h"

#include <QMessageBox>
#include <QString>

namespace nubra::reports {

namespace {

ErrorPresenter& presenter()
{
    static ErrorPresenter p;
    return p;
}

void showInMessageBox(std::exception_ptr error, QWidget* window)
{
    QString text = QStringLiteral("Erro desconhecido.");
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        text = QString::fromStdString(e.what());
    } catch (...) {
    }
    QMessageBox::critical(window, QStringLiteral("Erro"), text);
}

} // namespace

void SetErrorPresenter(ErrorPresenter p) { presenter() = std::move(p); }

void RunGuarded(QWidget* window, const std::function<void()>& handler) noexcept
{
    try {
        handler();
    } catch (const toolkit::SilentAbort&) {
    } catch (...) {
        try {
            if (presenter()) presenter()(std::current_exception(), window);
            else showInMessageBox(std::current_exception(), window);
        } catch (...) {
            // Presenting failed as well; nothing is left to tell the user with.
        }
    }
}

} // namespace nubra::reports
