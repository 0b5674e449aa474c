#pragma once

#include "CCifrel.h"
#include "ItemArquivo.h"
#include "ItensAtualizacao.h"

#include <QString>

// The cipher library's item, and the updater's text front end to that
// library: it installs libCifrel.so in the library folder, and rewrites the
// database settings "DB Path", "User" and "Pwd" in enciphered form in every
// run, so that installations that kept them in plain text reach the form the
// other programs read.
class CAtualizaCifrel : public ItemArquivo, public ICriptografiaCredenciais
{
public:
    static constexpr auto VersaoAtual = "2.0.0.0";

    int Atualizar() override;
    void CriptografarCredenciais() override;

    // The installation's cipher (its keys from the settings) over the
    // library this item installs, when it is there.
    QString CriptText(const QString &texto, QString *erro = nullptr) const;
    QString DecriptText(const QString &texto, QString *erro = nullptr) const;

    // The settings in plain form: deciphered when stored enciphered (CCifrel's
    // rule), else as stored; empty when missing.
    QString GetDBDir() const;
    QString GetDBUser() const;
    QString GetDBPwd() const;

private:
    CCifrel cifra() const;
    QString caminhoBiblioteca() const;
};
