/*
 * Checks TRegistry against a store kept in a per-test temporary folder. The fixture points
 * TAMBERLOW_REGISTRY_DIR at that folder before each test. The tests cover three things: typed
 * values round-trip, the two roots are kept apart, and key paths match regardless of case or of
 * leading and trailing backslashes. They also check that reads or writes that cannot succeed throw
 * ERegistryException.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "Registry.h"
#include "TempFolder.h"

namespace {
class RegistryTest : public ::testing::Test {
protected:
    // SetUp runs before each test, so every TRegistry made in a test stores into that test's own
    // empty folder; the final 1 overwrites any value already in the environment.
    void SetUp() override { setenv("TAMBERLOW_REGISTRY_DIR", folder_.Path().c_str(), 1); }
    TempFolder folder_;
    // The trailing backslash is part of the path; a later open reaches the same key in lower case,
    // with a leading backslash and without the trailing one.
    const std::string key_ = "Software\\Orvane\\Morvelin\\";
};
}  // namespace

TEST_F(RegistryTest, TypedValuesRoundTripUnderEachRoot) {
    TRegistry registry;
    ASSERT_TRUE(registry.OpenKey(key_, true));
    registry.WriteBool("AutoLoadSettings", true);
    registry.WriteInteger("FormLeft", -8);
    registry.WriteString("COMPort", "COM3");
    EXPECT_TRUE(registry.ReadBool("AutoLoadSettings"));
    EXPECT_EQ(registry.ReadInteger("FormLeft"), -8);
    EXPECT_EQ(registry.ReadString("COMPort"), "COM3");

    // Values written under the default root do not carry over: under HKEY_LOCAL_MACHINE the key
    // must be created afresh and holds nothing.
    registry.SetRootKey(HKEY_LOCAL_MACHINE);  // closes the key
    EXPECT_FALSE(registry.HasOpenKey());
    EXPECT_FALSE(registry.OpenKey(key_, false)) << "the other root has no such key";
    ASSERT_TRUE(registry.OpenKey(key_, true));
    EXPECT_EQ(registry.ReadString("COMPort"), "") << "a missing text reads as empty";

    TRegistry again;  // a later run sees what was stored
    ASSERT_TRUE(again.OpenKey("\\software\\orvane\\morvelin", false));
    EXPECT_EQ(again.ReadInteger("formleft"), -8);
    ASSERT_TRUE(again.OpenKey("Sub", true));  // relative to the open key
    // The path is reported as passed to the first open, in its case and without the leading
    // backslash, with the relative part appended.
    EXPECT_EQ(again.GetCurrentPath(), "software\\orvane\\morvelin\\Sub");
}

TEST_F(RegistryTest, FailuresTheSettingsRelyOn) {
    TRegistry registry;
    // Before any OpenKey, both reads and writes throw rather than doing nothing.
    EXPECT_THROW(registry.WriteInteger("FormWidth", 1), ERegistryException) << "no key open";
    EXPECT_THROW(registry.ReadInteger("FormWidth"), ERegistryException);
    ASSERT_TRUE(registry.OpenKey(key_, true));
    EXPECT_THROW(registry.ReadInteger("AutoLoadSettings"), ERegistryException) << "missing";
    EXPECT_THROW(registry.ReadBool("AutoLoadSettings"), ERegistryException);

    // A value written as one type and read as another throws, and the message names the value in
    // quotes.
    registry.WriteString("FormWidth", "800");
    registry.WriteInteger("COMPort", 3);
    EXPECT_THROW(registry.ReadInteger("FormWidth"), ERegistryException) << "text, not a number";
    EXPECT_THROW(registry.ReadString("COMPort"), ERegistryException) << "number, not a text";
    try {
        registry.ReadInteger("FormWidth");
    } catch (const ERegistryException& e) {
        EXPECT_STREQ(e.what(), "Invalid data type for 'FormWidth'");
    }
}

TEST_F(RegistryTest, AWriteThatCannotBeStoredRaises) {
    TRegistry registry;
    ASSERT_TRUE(registry.OpenKey(key_, true));
    folder_.Write("blocker", "x");
    // The key stays open, but the store directory now names an ordinary file, so the next write
    // cannot be stored and must throw.
    setenv("TAMBERLOW_REGISTRY_DIR", (folder_ / "blocker").c_str(), 1);
    EXPECT_THROW(registry.WriteInteger("FormWidth", 1), ERegistryException);
}
