#include "ibx/ClientLibrary.h"
#include "ibx/Errors.h"
#include "ibx/IBDatabase.h"

#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

// Points the loader at another file for one test and puts the name back after. A
// library shut down takes no more connections, so none is released here: a new name
// is what makes the next component load again.
class ClientLibraryTest : public testing::Test {
protected:
    void SetUp() override
    {
        saved_ = ibx::ClientLibrary::FileName();
        // The same library by its full file name, which no component has loaded yet.
        ibx::ClientLibrary::SetFileName(
            QFileInfo(QStringLiteral("/usr/lib/x86_64-linux-gnu/libfbclient.so.2")).canonicalFilePath());
    }
    void TearDown() override { ibx::ClientLibrary::SetFileName(saved_); }

private:
    QString saved_;
};

TEST_F(ClientLibraryTest, FirstComponentLoadsTheLibraryOnce)
{
    EXPECT_FALSE(ibx::ClientLibrary::IsLoaded());
    TIBDatabase first(QStringLiteral("IBDatabase1"));
    EXPECT_TRUE(ibx::ClientLibrary::IsLoaded());
    TIBDatabase second(QStringLiteral("IBDatabase2"));
    EXPECT_TRUE(ibx::ClientLibrary::IsLoaded());
}

TEST_F(ClientLibraryTest, LibraryThatCannotBeLoadedFailsTheComponent)
{
    ibx::ClientLibrary::SetFileName(QStringLiteral("libfbclient-not-there.so.2"));
    try {
        TIBDatabase db(QStringLiteral("IBDatabase1"));
        FAIL() << "created without a client library";
    } catch (const EIBClientError& e) {
        EXPECT_STREQ(e.ClassName(), "EIBClientError");
        EXPECT_EQ(e.Message(), QStringLiteral("InterBase library gds32.dll not found in the path. "
                                              "Please install InterBase to use this functionality"));
    }
    EXPECT_FALSE(ibx::ClientLibrary::IsLoaded());
}

TEST_F(ClientLibraryTest, MissingEntryPointIsAnOperatingSystemError)
{
    ibx::ClientLibrary::SetFileName(QStringLiteral(FAKE_CLIENT_PATH));
    try {
        ibx::ClientLibrary::Load();
        FAIL() << "loaded a library without its entry points";
    } catch (const EOSError& e) {
        EXPECT_STREQ(e.ClassName(), "EOSError");
        EXPECT_EQ(e.ErrorCode(), 127);
        const QStringList lines = e.Message().split(QLatin1Char('\n'));
        ASSERT_EQ(lines.size(), 2) << e.what();
        EXPECT_EQ(lines[0], QStringLiteral("System Error.  Code: 127."));
        EXPECT_TRUE(lines[1].contains(QStringLiteral("isc_detach_database"))) << e.what();
    }
    EXPECT_FALSE(ibx::ClientLibrary::IsLoaded());
}

} // namespace
