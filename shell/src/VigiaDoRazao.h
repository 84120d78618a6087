#pragma once
// Keeps a window's rows in step with the ledger that other programs write
// to: while the window is shown it compares, each second and as it is
// activated, the stamp of the current company's batches with the one read
// with its rows, and reads them again when another import or undo changed
// it. Never under a question or another window opened over it.

#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>

class QWidget;

namespace nubra::shell {

class VigiaDoRazao final : public QObject {
public:
    // le reads the window's rows again (and calls marca with their stamp).
    VigiaDoRazao(QWidget* janela, std::function<void()> le);

    // The stamp read with the rows shown.
    void marca(const QString& carimbo) { carimbo_ = carimbo; }
    // Reads the rows again if the ledger's stamp moved on since.
    void confere();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* janela_;
    std::function<void()> le_;
    QTimer relogio_;
    QString carimbo_;
};

} // namespace nubra::shell
