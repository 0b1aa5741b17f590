// The piece test: every measurement of the test square is shown, and every placement is judged
// once against the frequency band of its kind and against the kind before it.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>

#include "Boardlink.h"
#include "Dialogs.h"
#include "SysUtils.h"
#include "WinSound.h"
#include "WinTime.h"
#include "ZR1.h"
#include "ZR1State.h"

namespace {

constexpr int kNumberOfCodes = 16;

bool IsKnownCode(int code) {
    return code >= 0 && code < kNumberOfCodes;
}

// The form of LabelValue and the band labels: 117.965 reads 118.0, 1234.5 reads 1.23E3.
std::string ValueText(double value) {
    return FloatToStrF(value, ffFixed, 3, 1);
}

// The form of the memo's frequency line: 5.678 reads 5.700, 117.965 reads 1.2E002.
std::string RawText(double value) {
    return FloatToStrF(value, ffFixed, 1, 3);
}

std::string Decimal(int value) {
    std::string text;
    IntToText(value, text);
    return text;
}

std::string CountText() {
    return Decimal(static_cast<int>(PT_count));
}

// The frequency truncated toward zero. The board's frequencies are far inside the clamp, which
// only keeps the arithmetic below defined whatever the float holds.
std::int64_t WholeFrequency(float frequency) {
    if (std::isnan(frequency))
        return 0;
    constexpr double kLimit = 1e12;
    return static_cast<std::int64_t>(
        std::trunc(std::clamp(static_cast<double>(frequency), -kLimit, kLimit)));
}

struct Band {
    std::int64_t lo = 0;
    std::int64_t hi = 0;
};

std::optional<Band> BandOf(int code) {
    if (!IsKnownCode(code))
        return std::nullopt;
    const int k = BandOfCode[code];
    return Band{Freq[k], Freq[k + 1]};
}

// Where the frequency lies in the band, in percent, truncated toward zero: 100 or more at or
// above the upper limit, 0 or less below the lower one. A band without width has no percentage.
std::optional<std::int64_t> PercentOfBand(std::int64_t frequency, const Band& band) {
    if (band.hi == band.lo)
        return std::nullopt;
    return (frequency - band.lo) * 100 / (band.hi - band.lo);
}

// The marker's left edge on the bar. Outside the band it stands beyond the bar's edge, where the
// bar hides it; far outside, it is kept within what a widget's position can hold.
int MarkerLeft(int barWidth, std::int64_t percent) {
    constexpr std::int64_t kFar = std::int64_t{1} << 24;
    const std::int64_t left = std::int64_t{barWidth} * std::clamp(percent, -kFar, kFar) / 100;
    return static_cast<int>(std::clamp(left, -kFar, kFar));
}

void ShowRawFields() {
    TStrings* lines = Form1->Memo1->Lines();
    lines->Clear();
    lines->Add("PT_square 0xd: " + Decimal(PT_square));
    lines->Add("PT_count 0xd: " + CountText());
    lines->Add("PT_freq 0xf:" + RawText(PT_freq));
    lines->Add("PT_pcode 0xd:" + Decimal(PT_pcode));
    lines->Add("PT_gain 0xd:" + Decimal(PT_gain));
}

// Shows the frequency on the bar and the band's limits; returns its percentage of the band.
std::optional<std::int64_t> ShowBand() {
    const std::optional<Band> band = BandOf(PT_pcode);
    std::optional<std::int64_t> percent;
    if (band)
        percent = PercentOfBand(WholeFrequency(PT_freq), *band);
    TPanel* marker = Form1->PanelValue;
    if (percent)
        marker->SetLeft(MarkerLeft(Form1->PanelMinMax->GetWidth(), *percent));
    else
        marker->SetLeft(-marker->GetWidth());  // nothing to point at: hidden left of the bar
    Form1->LabelMinValue->SetCaption(band ? ValueText(static_cast<double>(band->lo)) : "");
    Form1->LabelMaxValue->SetCaption(band ? ValueText(static_cast<double>(band->hi)) : "");
    return percent;
}

bool LoadPhotograph(int code) {
    if (!IsKnownCode(code))
        return false;
    try {
        Form1->Image1->Picture()->LoadFromFile(".\\" + ImageSubDir + "\\" + ImageFiles[code]);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

void TwoLowBeeps() {
    for (int i = 0; i < 2; ++i) {
        Beep(500, 150);
        Sleep(150);
    }
}

void AlarmBeeps() {
    for (int i = 0; i < 3; ++i) {
        Beep(300, 200);
        Sleep(100);
    }
}

void ShowErrorCount() {
    Form1->LabelAantalStukkenFout->SetCaption(IntToStr(ErrorCount));
}

void Reject() {
    ++ErrorCount;
    ShowErrorCount();
    TwoLowBeeps();
    const std::string line = "Piece Rejected," + CountText() + "," + LogDateTime() + "\n";
    AppendLog(line.c_str());
}

void KindPassed(bool counting) {
    Form1->PanelAlarm->SetColor(clGreen);
    Beep(1000, 300);
    if (counting) {
        ++OKCount;
        Form1->LabelAantalStukkenOK->SetCaption(IntToStr(OKCount));
    }
    const std::string line = "Piece OK," + LogDateTime() + "," + CountText() + "\n";
    AppendLog(line.c_str());
}

void KindFailed(bool counting) {
    Form1->PanelAlarm->SetColor(clRed);
    AlarmBeeps();
    if (counting) {
        ++ErrorCount;
        ShowErrorCount();
    }
    const std::string line = "Piece Error," + LogDateTime() + "," + CountText() + "\n";
    AppendLog(line.c_str());
}

}  // namespace

void IntToText(int value, std::string& text) {
    text = IntToStr(value);
}

void EvaluatePieceTest() {
    ShowRawFields();
    Form1->LabelValue->SetCaption(ValueText(PT_freq));
    const std::optional<std::int64_t> percent = ShowBand();
    Form1->PieceName->SetCaption(IsKnownCode(PT_pcode) ? PieceNames[PT_pcode] : "");

    // A code no kind has is what line noise frames as a measurement: shown, but neither judged
    // nor taken as the square emptied.
    if (!IsKnownCode(PT_pcode))
        return;
    if (PT_pcode == EMPTY) {
        Judged = false;
        Form1->PanelAlarm->SetColor(clGreen);
        LoadPhotograph(EMPTY);
        return;
    }
    if (Judged)
        return;

    // A band without width cannot show the piece inside the window.
    if (!percent || *percent > MaxPercentage || *percent < MinPercentage)
        Reject();

    if (PrevCode == 0)
        PrevCode = PT_pcode;
    const bool counting = CountCode != -1;
    if (PT_pcode == (counting ? CountCode : PrevCode))
        KindPassed(counting);
    else
        KindFailed(counting);
    PrevCode = PT_pcode;

    if (!LoadPhotograph(PT_pcode))
        MessageDlg("No image found", mtError, TMsgDlgButtons{mbOK, mbCancel}, 0);
    Judged = true;
}

void TForm1::ButtonTelDezeClick(TObject*) {
    OKCount = 0;
    ErrorCount = 0;
    if (CountCode == -1) {
        CountCode = PT_pcode;
        ButtonTelDeze->SetCaption("Stop counting");
    } else {
        CountCode = -1;
        ButtonTelDeze->SetCaption("Count these pieces");
    }
}
