/*
 * Tests the application object: CreateForm, exceptions from OnCreate and from a timer handler
 * shown as message boxes, closing the main form, OnClose refusing, and Terminate before Run. SetUp
 * calls Initialize and sets the title "Tamberlow", which the boxes then show as their caption.
 * TearDown destroys every form, clears the exception sink and resets failCreate, so no test sees
 * what an earlier one left. A BoxDriver is created before the code that opens a box. It notes the
 * box and closes it from the box's own loop.
 */
#include <gtest/gtest.h>

#include <QTimer>
#include <stdexcept>

#include "Application.h"
#include "Exceptions.h"
#include "ExtCtrls.h"
#include "Forms.h"
#include "MessageBoxes.h"

namespace {
class TTestForm;
TTestForm* TestForm = nullptr;

class TTestForm : public TForm {
public:
    explicit TTestForm(TComponent* owner) : TForm(owner) {
        // True only if CreateForm stored the new form in TestForm before this constructor ran.
        globalSetInConstructor = TestForm == this;
        Timer = new TTimer(this);
        Timer->SetInterval(20);
        OnCreate = [this](TObject*) {
            ++creates;
            // The throw comes after the counter and before the Caption assignment, so creates == 1
            // and an empty Caption show that the handler stopped at the exception.
            if (failCreate)
                throw Exception("could not get OS version");
            Caption = "after the failure";
        };
    }
    // Static, so a test can make OnCreate fail before CreateForm constructs the form; TearDown
    // sets it back to false.
    static inline bool failCreate = false;
    bool globalSetInConstructor = false;
    int creates = 0;
    std::string Caption;
    TTimer* Timer;
};

// Every test here starts the application anew and leaves no sink or form behind.
class ApplicationTest : public ::testing::Test {
protected:
    void SetUp() override {
        Application->Initialize();
        Application->SetTitle("Tamberlow");
    }
    void TearDown() override {
        Application->DestroyComponents();
        SetExceptionSink(nullptr);
        TTestForm::failCreate = false;
    }
};
}  // namespace

TEST_F(ApplicationTest, CreateFormSetsTheGlobalFirstAndShowsAnExceptionFromOnCreate) {
    TTestForm::failCreate = true;
    // With no delay the driver polls every 10 ms, so the box opened inside CreateForm is noted and
    // closed by clicking its first button.
    BoxDriver driver;
    Application->CreateForm(TestForm);

    ASSERT_NE(TestForm, nullptr);
    EXPECT_TRUE(TestForm->globalSetInConstructor);
    EXPECT_EQ(TestForm->creates, 1);
    EXPECT_EQ(TestForm->Caption, "") << "the rest of OnCreate must not run";
    EXPECT_EQ(Application->GetMainForm(), TestForm);
    ASSERT_EQ(driver.Boxes().size(), 1u);
    EXPECT_EQ(driver.Boxes()[0].caption, "Tamberlow");
    // The shown text is the exception message with a final period added.
    EXPECT_EQ(driver.Boxes()[0].text, "could not get OS version.");
    EXPECT_EQ(driver.Boxes()[0].icon, QMessageBox::Critical);
    EXPECT_EQ(driver.Boxes()[0].buttons, std::vector<std::string>{"OK"});
}

TEST_F(ApplicationTest, ExceptionInATimerHandlerIsShownAndTheLoopGoesOn) {
    Application->CreateForm(TestForm);
    int ticks = 0;
    TestForm->Timer->OnTimer = [&](TObject*) {
        ++ticks;
        if (ticks == 1)
            throw std::runtime_error("Tick failed");
        if (ticks == 4)
            Application->Terminate();
    };
    // The driver starts polling after 50 ms and closes the box raised by the first tick; the timer
    // then goes on, and the fourth tick ends the loop.
    BoxDriver driver(50);
    QTimer::singleShot(5000, [] { Application->Terminate(); });  // time-out
    Application->Run();

    // Ticks 2 to 4 prove the loop kept running after the box, and the fourth tick's Terminate
    // ended it before the time-out.
    EXPECT_EQ(ticks, 4);
    ASSERT_EQ(driver.Boxes().size(), 1u);
    EXPECT_EQ(driver.Boxes()[0].text, "Tick failed.");
    EXPECT_TRUE(Application->GetTerminated());
}

TEST_F(ApplicationTest, ClosingTheMainFormRunsOnCloseOnceAndEndsTheLoop) {
    Application->CreateForm(TestForm);
    int closes = 0;
    TestForm->OnClose = [&](TObject*, TCloseAction&) {
        ++closes;
        Application->Terminate();  // as the way out does; ending twice must do no harm
    };
    // Closes the Qt widget directly, as the window system would, once the loop is running.
    QTimer::singleShot(50, [] { TestForm->Widget()->close(); });
    QTimer::singleShot(5000, [] { Application->Terminate(); });
    Application->Run();
    EXPECT_EQ(closes, 1);
    EXPECT_FALSE(TestForm->GetVisible());
}

TEST_F(ApplicationTest, OnCloseCanRefuse) {
    Application->CreateForm(TestForm);
    // caNone keeps the form shown; because it is the main form, the application must not be
    // terminated either.
    TestForm->OnClose = [](TObject*, TCloseAction& action) { action = caNone; };
    TestForm->Show();
    TestForm->Close();
    EXPECT_TRUE(TestForm->GetVisible());
    EXPECT_FALSE(Application->GetTerminated());
}

TEST_F(ApplicationTest, TerminateBeforeRunMakesRunReturnAtOnce) {
    Application->CreateForm(TestForm);
    Application->Terminate();
    Application->Run();  // would hang if the early end were lost
    SUCCEED();
}
