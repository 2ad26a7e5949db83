// SPDX-License-Identifier: GPL-3.0-or-later
// The sync password in a real desktop keychain: a private session bus and the Secret Service
// daemon started by the test in a scratch folder. Each case runs in a process of its own, so the
// one without a keychain never sees another case's bus.
#include "credentials/PasswordStore.h"
#include "tests/support/SecretService.h"

#include <gtest/gtest.h>

namespace qm::credentials
{
namespace
{

const QString kServer = QStringLiteral("https://calendar.example.org/dav/");

TEST(PasswordStore, KeepsReplacesAndForgetsAnAccountsPassword)
{
    test::SecretService keychain;
    if (!keychain.failure().isEmpty())
        GTEST_SKIP() << keychain.failure().toStdString();

    PasswordStore::Failure failure;
    EXPECT_FALSE(PasswordStore::read(kServer, QStringLiteral("ann"), &failure).has_value());
    EXPECT_TRUE(failure.reason.isEmpty()) << failure.reason.toStdString();

    ASSERT_TRUE(
        PasswordStore::write(kServer, QStringLiteral("ann"), QStringLiteral("first pw"), &failure))
        << failure.reason.toStdString();
    ASSERT_TRUE(PasswordStore::write(kServer, QStringLiteral("bob"), QStringLiteral("bob's pw")));
    ASSERT_TRUE(PasswordStore::write(kServer, QStringLiteral("ann"), QStringLiteral("s3cret ü")));

    EXPECT_EQ(PasswordStore::read(kServer, QStringLiteral("ann")), QStringLiteral("s3cret ü"));
    EXPECT_EQ(PasswordStore::read(kServer, QStringLiteral("bob")), QStringLiteral("bob's pw"));
    // Another server, the same user: another account.
    EXPECT_FALSE(
        PasswordStore::read(QStringLiteral("https://other.example.org/"), QStringLiteral("ann"))
            .has_value());

    ASSERT_TRUE(PasswordStore::remove(kServer, QStringLiteral("ann")));
    EXPECT_FALSE(PasswordStore::read(kServer, QStringLiteral("ann")).has_value());
    EXPECT_TRUE(PasswordStore::remove(kServer, QStringLiteral("ann"))); // nothing left to forget
    EXPECT_EQ(PasswordStore::read(kServer, QStringLiteral("bob")), QStringLiteral("bob's pw"));
}

TEST(PasswordStore, WithoutAKeychainTellsWhyAndKeepsNothingElsewhere)
{
    // A session bus that is not there.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/quillmere-test-bus");
    PasswordStore::Failure failure;
    EXPECT_FALSE(
        PasswordStore::write(kServer, QStringLiteral("ann"), QStringLiteral("the pw"), &failure));
    EXPECT_FALSE(failure.reason.isEmpty());
    EXPECT_FALSE(failure.reason.contains(QStringLiteral("the pw")));
    EXPECT_FALSE(PasswordStore::read(kServer, QStringLiteral("ann"), &failure).has_value());
}

TEST(PasswordStore, AnEntryIsNamedWithoutThePasswordAnAddressMayCarry)
{
    const QString key = PasswordStore::entryKey(
        QStringLiteral("https://ann:hunter2@calendar.example.org/dav/"), QStringLiteral("ann"));
    EXPECT_FALSE(key.contains(QStringLiteral("hunter2")));
    EXPECT_EQ(key, QStringLiteral("ann@https://calendar.example.org/dav"));
}

} // namespace
} // namespace qm::credentials
