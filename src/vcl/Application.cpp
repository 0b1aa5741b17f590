#include "Application.h"

#include <QApplication>
#include <cstdio>

#include "Dialogs.h"
#include "Exceptions.h"
#include "QtText.h"

namespace {
// A program that does not make its own Qt application gets this one; it lives to the end of the
// process, like the forms it shows.
QApplication* MakeQtApplication() {
    static int argc = 1;
    static char name[] = "tamberlow";
    static char* argv[] = {name, nullptr};
    return new QApplication(argc, argv);
}

std::string AsSentence(std::string message) {
    if (!message.empty() && message.back() != '.' && message.back() != '!' &&
        message.back() != '?') {
        message += '.';
    }
    return message;
}
}  // namespace

static TApplication theApplication;
TApplication* Application = &theApplication;

TApplication::TApplication() : TComponent(nullptr) {}

TApplication::~TApplication() {
    // At the end of the process Qt may already be gone: forms still owned then are left to the
    // operating system instead of being torn down against a dead toolkit.
    if (!QCoreApplication::instance())
        ForgetComponents();
}

void TApplication::Initialize() {
    if (!QCoreApplication::instance())
        MakeQtApplication();
    QApplication::setQuitOnLastWindowClosed(false);
    terminated_ = false;
    SetExceptionSink([this](const std::exception& e) { ShowException(e); });
}

std::string TApplication::GetTitle() const {
    if (!title_.empty())
        return title_;
    return QCoreApplication::instance() ? FromQString(QCoreApplication::applicationName())
                                        : std::string();
}

void TApplication::FormCreated(TForm* form) {
    if (!main_form_)
        main_form_ = form;
    form->AfterConstruction();
}

void TApplication::Run() {
    if (terminated_ || !QCoreApplication::instance())
        return;
    if (main_form_)
        main_form_->Show();
    QApplication::exec();
}

void TApplication::Terminate() {
    terminated_ = true;
    // Leaves every running loop without closing any window: closing would run OnClose again.
    QCoreApplication::exit(0);
}

void TApplication::ProcessMessages() {
    QCoreApplication::processEvents();
}

void TApplication::ShowException(const std::exception& exception) {
    const std::string text = AsSentence(exception.what());
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
        std::fprintf(stderr, "%s\n", text.c_str());
        return;
    }
    MessageBoxWithCaption(GetTitle(), text, mtError, TMsgDlgButtons{mbOK});
}
