#pragma once

#include <QString>
#include <QStringList>

namespace fyear {

// text with every secret replaced by "****" where it stands as a credential,
// so that a description shown to an operator never carries one, while the
// rest of the database's or driver's words stay as they were written. Each
// secret is also found in the forms an echoed connection string writes it
// in: "}" doubled inside ODBC braces and "'" or '"' doubled inside quotes.
//
// A secret stands as a credential
// - as the value of a password item: after PWD, PW, Passwd or Password (any
//   case) and "=", ":" or blanks, bare or between quotes or braces;
// - as a whole quoted value ('...', "..." or {...});
// - anywhere, when the secret is no plain word (it holds anything but
//   letters, as "Secr3t!" does): no message holds such a text as one of its
//   own words. One shorter than four characters only where it stands alone.
// A plain-word secret elsewhere is a word of the message ("Login failed for
// user 'sa'" when the password is "user") and stays. A secret equal to one of
// loginNames is masked only as a password item's value: a login name is no
// secret, and the message must still name the login when its password is the
// same text. Empty secrets are ignored.
QString maskSecrets(QString text, const QStringList& secrets, const QStringList& loginNames = {});

// Called before credentials are read: from then on the process writes no core
// file when it crashes (nor can another program of the same user attach to it
// and read its memory), so a password held in memory never reaches a disk
// that way. Lasts until the process ends; calling it again changes nothing.
// Where the system offers no such switch it does nothing.
void keepSecretsOutOfCoreFiles();

} // namespace fyear
