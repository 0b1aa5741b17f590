/*
 * Starts the program: builds the main window, runs the message loop and shows any Exception that
 * escapes them.
 */
#include "Application.h"
#include "Exceptions.h"
#include "ZR1.h"

int main() {
    try {
        Application->Initialize();
        Application->SetTitle("Tamberlow");
        Application->CreateForm(Form1);
        Application->Run();
    } catch (const Exception& exception) {
        Application->ShowException(exception);
    }
    return 0;
}
