/*
 * Checks the mail value types on their own, with no server: the settings each mail method presets,
 * the defaults and copying of an account, the way an address moves between the To, Cc and Bcc
 * lists, and the texts a message gives for invalid addresses. Each test builds its own objects, so
 * no state passes from one to the next and their order is free.
 */
#include "web/mail/Qv.Email.Message.h"
#include "web/mail/Qv.Service.SMTPEmail.Addresses.h"
#include "web/mail/Qv.Types.SMTPEmail.Account.h"

#include <gtest/gtest.h>

TEST(EmailTypes, PresetsOfEachMethod)
{
    struct TCase
    {
        int Method;
        TMvAuthType Asked;
        TMvEmailAcctType Type;
        TAuthProvider Provider;
        TMvAuthType Auth;
        uint16_t Port;
    };
    // Asked is a request, not the result: emGmail gets aeatAPI for aatOAuth2 but aeatSMTP for
    // aatDefault, and emYahooMail ends with aatDefault on port 465 even when asked for aatOAuth2.
    // The row for 21 expects the same preset as emClient.
    const std::vector<TCase> cases = {
        {emClient, aatOAuth2, aeatNone, apNone, aatNone, 25},
        {emGmail, aatOAuth2, aeatAPI, apGoogle, aatOAuth2, 587},
        {emGmail, aatDefault, aeatSMTP, apNone, aatDefault, 587},
        {emMicrosoft, aatOAuth2, aeatAPI, apMicrosoft, aatOAuth2, 587},
        {emMicrosoft, aatDefault, aeatSMTP, apNone, aatOAuth2, 587},
        {emYahooMail, aatOAuth2, aeatSMTP, apNone, aatDefault, 465},
        {emOther, aatOAuth2, aeatSMTP, apNone, aatDefault, 25},
        {21, aatOAuth2, aeatNone, apNone, aatNone, 25},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Method);
        TSMTPEmailSettings s;
        SMTPSettingsForProvider(c.Method, c.Asked, s);
        EXPECT_EQ(s.AccountType, c.Type);
        EXPECT_EQ(s.AuthProvider, c.Provider);
        EXPECT_EQ(s.AuthType, c.Auth);
        EXPECT_EQ(s.SmtpPort, c.Port);
        EXPECT_EQ(s.SSLMethod, asvTLSv1_2);
        EXPECT_EQ(s.UseTLS, autUseExplicitTLS);
    }
}

TEST(EmailTypes, AccountAddressesAndClone)
{
    TSMTPEmailAcct account;
    EXPECT_EQ(account.AccountName(), QStringLiteral("Default Account"));
    EXPECT_EQ(account.SSLMethod(), asvTLSv1_2);
    account.SetEmailAddress(QStringLiteral("a@farm.example"));
    EXPECT_EQ(account.Username(), QStringLiteral("a@farm.example"));
    EXPECT_EQ(account.ReplyAddress(), QStringLiteral("a@farm.example"));
    account.SetEmailAddress(QStringLiteral("b@farm.example"));
    EXPECT_EQ(account.Username(), QStringLiteral("a@farm.example"));
    account.SetPassword(QStringLiteral("secret"));
    account.SetEmailMethod(emOther);
    const auto clone = account.Clone();
    EXPECT_EQ(clone->Password(), QStringLiteral("secret"));
    EXPECT_EQ(clone->EmailMethod(), emOther);
}

TEST(EmailTypes, MovingAnAddressComparesWholeAddresses)
{
    TEmailAddresses lists(nullptr);
    lists.SetEmailCc(QStringLiteral("bobjo@x.com; Jo@X.com ;ann@x.com"));
    lists.Add_To(QStringLiteral("jo@x.com"));
    EXPECT_EQ(lists.GetEmailCc(), QStringLiteral("bobjo@x.com; ann@x.com"));
    EXPECT_EQ(lists.GetEmailTo(), QStringLiteral("jo@x.com"));
    lists.Add_Cc(QStringLiteral("jo@x.com"));
    EXPECT_EQ(lists.GetEmailTo(), QString());
    EXPECT_EQ(lists.GetEmailCc(), QStringLiteral("bobjo@x.com; ann@x.com; jo@x.com"));
    // An address inside a longer one is not the same address.
    lists.SetEmailBcc(QStringLiteral("bobjo@x.com"));
    lists.Add_Bcc(QStringLiteral("jo@x.com"));
    EXPECT_EQ(lists.GetEmailBcc(), QStringLiteral("bobjo@x.com; jo@x.com"));
    EXPECT_EQ(lists.GetEmailCc(), QStringLiteral("bobjo@x.com; ann@x.com"));
    // A blank address adds nothing, so it must not disturb the other lists either.
    lists.Add_To(QStringLiteral(" "));
    EXPECT_EQ(lists.GetEmailCc(), QStringLiteral("bobjo@x.com; ann@x.com"));
}

TEST(EmailTypes, ValidatingAddresses)
{
    TEmailMessage message;
    const QStringList* invalid = nullptr;
    EXPECT_TRUE(message.ValidateAddresses(invalid));
    TEmailAddressList to;
    // Of the four entries the first is valid. The other three each give one text, in the order
    // typed: a line break counts as unusual characters, a missing local part is described by its
    // domain, and nodomain is shown as it stands.
    to.SetText(
        QStringLiteral("ok@farm.example, <bad\r\nBcc: x@y.example>, @farm.example, nodomain"));
    message.SetRecipients(to);
    message.SetFromName(QStringLiteral("Office"));
    EXPECT_FALSE(message.ValidateAddresses(invalid));
    EXPECT_EQ(*invalid, (QStringList{QStringLiteral("An email address with one or more unusual "
                                                    "characters."),
                                     QStringLiteral("An email address with the domain: "
                                                    "farm.example"),
                                     QStringLiteral("nodomain")}));
    // Clear drops the recipients but keeps the sender's name.
    message.Clear();
    EXPECT_EQ(message.FromName(), QStringLiteral("Office"));
    EXPECT_EQ(message.Recipients().Count(), 0);
}
