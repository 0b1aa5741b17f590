#pragma once
// The application object: the Qt application underneath, the forms, the message loop and the
// standard exception box.
#include <exception>
#include <new>
#include <string>

#include "Controls.h"
#include "Forms.h"

class TApplication : public TComponent {
public:
    TApplication();
    ~TApplication() override;

    // Makes the Qt application when the program has none yet, gives it the default face of
    // forms and controls, and sends every exception that escapes a handler to ShowException.
    void Initialize();

    // The caption of the plain message boxes and the exception box.
    std::string GetTitle() const;
    void SetTitle(const std::string& title) { title_ = title; }

    // Creates a form owned by the application. `reference` is set before the form's constructor
    // runs, so code run from the constructor and from OnCreate reaches the form through it. Then
    // OnCreate runs (an exception in it is shown in the exception box and creation goes on), and
    // the first form created becomes the main form, whose closing ends the application. An
    // exception from the constructor itself reaches the caller.
    template <class T>
    void CreateForm(T*& reference);

    TForm* GetMainForm() const { return main_form_; }

    // Shows the main form and handles messages until Terminate.
    void Run();
    // Ends the message loop (and the loop of any box open at the time); the forms stay.
    void Terminate();
    bool GetTerminated() const { return terminated_; }
    void ProcessMessages();

    // The standard exception box: the message as a sentence, an error icon, the title as caption
    // and an OK button. Modal: the timers keep firing while it is open.
    void ShowException(const std::exception& exception);

private:
    friend class TForm;
    void FormCreated(TForm* form);
    void FormDestroyed(TForm* form);

    std::string title_;
    TForm* main_form_ = nullptr;
    bool terminated_ = false;
    bool running_ = false;
};

extern TApplication* Application;

template <class T>
void TApplication::CreateForm(T*& reference) {
    void* memory = ::operator new(sizeof(T));
    reference = static_cast<T*>(memory);
    try {
        new (memory) T(this);
    } catch (...) {
        reference = nullptr;
        ::operator delete(memory);
        throw;
    }
    FormCreated(reference);
}
