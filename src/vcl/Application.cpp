#include "Application.h"

#include <QApplication>
#include <cstdio>

#include "Dialogs.h"
#include "Exceptions.h"
#include "Font.h"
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
    // This runs among the static destructors at the end of the process, when parts of Qt are
    // gone already: forms still owned then are left to the operating system instead of being torn
    // down against a dead toolkit. A program that wants them destroyed calls DestroyComponents
    // before it returns from main.
    ForgetComponents();
}

void TApplication::Initialize() {
    if (!QCoreApplication::instance())
        MakeQtApplication();
    QApplication::setQuitOnLastWindowClosed(false);
    // Menus, boxes and every widget without a font of its own read in the face a form starts
    // with, mapped as the controls map it; the desktop's generic face may be anything, a
    // typewriter face included.
    if (qobject_cast<QApplication*>(QCoreApplication::instance()))
        QApplication::setFont(TFont().ToQFont());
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

void TApplication::FormDestroyed(TForm* form) {
    if (main_form_ == form)
        main_form_ = nullptr;
}

void TApplication::Run() {
    if (terminated_ || !QCoreApplication::instance())
        return;
    if (main_form_)
        main_form_->Show();
    running_ = true;
    QApplication::exec();
    running_ = false;
}

void TApplication::Terminate() {
    terminated_ = true;
    // Leaves the loop, and any box's loop inside it, without closing a window: closing would run
    // OnClose again. Before Run there is no loop to leave (Run then returns at once), and Qt would
    // otherwise keep the request and end the next loop anyone starts.
    if (running_)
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
