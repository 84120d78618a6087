#include "VigiaDoRazao.h"

#include "CarimboDosLotes.h"
#include "common/U_NUBRA.h"
#include "platform/toolkit/Guard.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

namespace nubra::shell {

namespace {

constexpr int kIntervalo = 1000; // ms

} // namespace

VigiaDoRazao::VigiaDoRazao(QWidget* janela, std::function<void()> le) : QObject(janela), janela_(janela), le_(std::move(le))
{
    relogio_.setInterval(kIntervalo);
    connect(&relogio_, &QTimer::timeout, this, [this] { confere(); });
    janela_->installEventFilter(this);
}

void VigiaDoRazao::confere()
{
    if (!janela_->isVisible() || carimbo_.isNull()) return;
    QWidget* modal = QApplication::activeModalWidget();
    if (modal && modal != janela_) return;
    // A failure to read (a ledger gone) waits for the user's own reading.
    toolkit::guarded([this] {
        if (carimboDosLotes(QStringLiteral("Data_Base"), common::GetEmpresaAtual()) != carimbo_) le_();
    });
}

bool VigiaDoRazao::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == janela_) {
        switch (event->type()) {
        case QEvent::Show: relogio_.start(); break;
        case QEvent::Hide: relogio_.stop(); break;
        case QEvent::WindowActivate: confere(); break;
        default: break;
        }
    }
    return false;
}

} // namespace nubra::shell
