// Enciphers one of the program's data files under a major version's stream key, as the program
// reads it:
//     qv_encipher_program_data PLAIN_FILE KEYS_FILE MAJOR_VERSION OUTPUT_FILE

#include "core/crypto/Mv.Crypto.SimpleAES.h"
#include "core/crypto/Mv.Crypto.Stream.h"
#include "core/crypto/MvCipherKeys.h"
#include "core/crypto/Qv.Crypto.Stream.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QSaveFile>
#include <cstdio>

// Failures inside the try block are thrown as exceptions, so they end in one message on stderr and
// exit code 1; wrong usage gives 2 and success 0.
int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    // The program's own name counts as the first argument, so four operands make five.
    if (args.size() != 5) {
        std::fprintf(stderr, "usage: qv_encipher_program_data PLAIN_FILE KEYS_FILE MAJOR_VERSION "
                             "OUTPUT_FILE\n");
        return 2;
    }
    try {
        QFile plain(args[1]);
        if (!plain.open(QIODevice::ReadOnly))
            throw std::runtime_error(plain.errorString().toStdString());
        QBuffer content;
        content.setData(plain.readAll());
        content.open(QIODevice::ReadOnly);

        const TMvCipherKeys keys = TMvCipherKeys::LoadFromFile(args[2]);
        TMvStreamCrypto crypto(std::make_shared<TMvCryptoSimpleAES>());
        // StreamKeyName turns the major version into the name under which the key is looked up, so
        // the output can be read only with that version's key.
        crypto.AssignSecretKey(
            QString::fromUtf8(keys.Value(TQvCryptoStream::StreamKeyName(args[3].toInt()))));
        crypto.SetStream(&content);
        const QByteArray enciphered = crypto.EncryptStream();

        // QSaveFile writes to a temporary file and replaces the target only on commit, so a short
        // or failed write leaves an existing output as it was.
        QSaveFile output(args[4]);
        if (!output.open(QIODevice::WriteOnly) || output.write(enciphered) != enciphered.size() ||
            !output.commit())
            throw std::runtime_error(output.errorString().toStdString());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "qv_encipher_program_data: %s\n", e.what());
        return 1;
    }
    return 0;
}
