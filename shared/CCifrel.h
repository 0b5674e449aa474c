#pragma once

#include <QString>

// Text front end of the Triple-DES library: cuts a text into blocks of 8
// characters, writes each as 16 hex digits and has libCifrel.so encipher it.
// Every program compiles this same class, so a value enciphered by one is read
// by the others; the stored form must never change.
class CCifrel
{
public:
    static constexpr auto NomeBiblioteca = "libCifrel.so";

    // Both keys are 16 upper-case hex digits; key 1 is always passed first.
    // The library is found next to the running program, then on the library
    // path, unless a file name with a folder is given.
    CCifrel(
        QString chave1, QString chave2, QString biblioteca = QString::fromLatin1(NomeBiblioteca));

    // Empty for an empty or blank text, and when the library reports a failure
    // on any block. When the library cannot be loaded or fails on a block the
    // result is empty and erro (if given) says why.
    QString CriptText(const QString &texto, QString *erro = nullptr) const;
    QString DecriptText(const QString &texto, QString *erro = nullptr) const;

    // What a stored value is. The stored form is 16 upper-case hex digits per
    // block, but a plain value (a password, a server name) can have that
    // shape too, and deciphering it would lose it: a value counts as cipher
    // text only when it also deciphers to printable text that enciphers back
    // to the same digits.
    struct ValorGuardado
    {
        enum Forma { Claro, Cifrado, Indeterminado };
        Forma forma = Claro;
        QString texto; // the plain text: deciphered, or the value as stored
        QString erro; // Indeterminado: why the cipher could not tell
    };
    [[nodiscard]] ValorGuardado LerGuardado(const QString &guardado) const;
    // The shape alone: a multiple of 16 characters, all of 0-9 and A-F.
    static bool TemFormaCifrada(const QString &valor);

    // Two upper-case hex digits per character by its ANSI code; "~" is written
    // as "0A", the code of a line feed.
    static QString string2hex(const QString &texto);
    // One character per pair of digits; a last digit alone is read by itself.
    // ok is false when a pair is not hexadecimal.
    static QString HexToString(const QString &hex, bool *ok = nullptr);

private:
    QString m_chave1;
    QString m_chave2;
    QString m_biblioteca;
};
