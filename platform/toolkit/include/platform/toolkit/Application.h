#pragma once
// The library's application object: owns the library's objects and windows
// (through its hidden main window) and holds the application-wide exception
// handler. The host owns the QApplication.

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <exception>
#include <functional>
#include <memory>

namespace nubra::toolkit {

class Application : public QObject {
public:
    using ExceptionHandler = std::function<void(std::exception_ptr)>;

    Application();
    ~Application() override;

    // The hidden main window that owns the library's windows; created on demand.
    QWidget* mainWindow();
    bool hasMainWindow() const { return mainWindow_ != nullptr; }

    // The handler every exception escaping an event handler goes to (the
    // silent abort excepted). Without one, the default display shows it.
    void setExceptionHandler(ExceptionHandler handler) { handler_ = std::move(handler); }
    bool hasExceptionHandler() const { return bool(handler_); }
    void handleException(std::exception_ptr error);

    // The instance of the process; nullptr while none exists.
    static Application* instance();

private:
    std::unique_ptr<QWidget> mainWindow_;
    ExceptionHandler handler_;
};

// The text of an exception for a message.
QString exceptionText(std::exception_ptr error);
// The display used while no handler is installed: an error message box.
void showDefaultError(std::exception_ptr error);

} // namespace nubra::toolkit
