/*
 * Reads and writes the programs' settings in the store that stands in for the registry. Ler
 * fetches the stored text, deciphers it if the setting asks for it and only then falls back to the
 * default; Gravar goes the opposite way and ends in GravarRegistro. The cipher comes from
 * NovoCifrel, whose two keys are plain settings read through the same Ler. MigrarConfiguracoes
 * belongs at start-up, before the settings are read, as it moves the user's old values to the
 * machine key.
 */
#include "modRegistry.h"

#include "AnsiCodePage.h"
#include "CCifrel.h"
#include "Registry.h"
#include "modGlobal.h"

#include <QLoggingCategory>

#include <cerrno>
#include <optional>

Q_LOGGING_CATEGORY(lcRegistro, "portaris.registro")

namespace modRegistry {

namespace {

const QString kChave = QString::fromLatin1(kChavePortaris);

std::optional<platform::RegistryScope> escopo(Raiz raiz)
{
    switch (raiz) {
    case HKEY_LOCAL_MACHINE:
        return platform::RegistryScope::Machine;
    case HKEY_CURRENT_USER:
        return platform::RegistryScope::User;
    }
    // An enum can hold a number that is none of its names; callers then refuse the root and touch
    // no store.
    return std::nullopt;
}

bool soBrancos(const QString &texto)
{
    // GravarRegistro writes an empty text as one blank, so a blank has to count as no value when
    // it is read back.
    return texto.trimmed().isEmpty();
}

// The values the transfer brings over, in the order it writes them.
constexpr const char *kValoresTransferidos[] = { "DB Path", "Idioma", "Provedor", "Pwd", "User" };

void mostrarFalhaTransferencia(const platform::Outcome &falha)
{
    const QString texto
        = QStringLiteral("Ocorreu um erro ao copiar o registro, o primeiro acesso deve ser "
                         "realizado por um administrador. \rNº: %1 - %2")
              .arg(falha.code)
              .arg(falha.message);
    modGlobal::CaixaMensagem().Mostrar(
        { texto, modGlobal::vbCritical, modGlobal::TituloAplicacao(), {}, -1 });
}

} // namespace

bool GravarRegistro(Raiz raiz, const QString &chave, const QString &nomeValor, const QString &valor,
    platform::Outcome *falha)
{
    const auto qual = escopo(raiz);
    if (!qual) {
        if (falha)
            *falha = platform::Outcome::failure(EINVAL, QStringLiteral("unknown root key"));
        return false;
    }
    // The store keeps what the original kept: the text in the ANSI code page.
    const QString ansi
        = platform::AnsiCodePage::toUnicode(platform::AnsiCodePage::fromUnicode(valor));
    const platform::Outcome feito = platform::Registry(*qual).setValue(
        chave, nomeValor, ansi.isEmpty() ? QStringLiteral(" ") : ansi);
    // The log gets the name and the reason but not the text, which can be a password.
    if (!feito)
        qCWarning(lcRegistro).noquote() << "cannot store" << nomeValor << ":" << feito.message;
    // Filled on success too, so a caller's Outcome always tells of this call.
    if (falha)
        *falha = feito;
    return feito.ok;
}

QString LerRegistro(Raiz raiz, const QString &chave, const QString &nomeValor)
{
    const auto qual = escopo(raiz);
    if (!qual)
        return {};
    platform::Outcome estado;
    const auto valor = platform::Registry(*qual).value(chave, nomeValor, &estado);
    // A store that cannot be read leaves only this warning; the caller gets the same empty text as
    // for a missing value.
    if (!estado)
        qCWarning(lcRegistro).noquote() << estado.message;
    return valor ? modGlobal::CortarNulo(*valor) : QString();
}

QString LerRegistroHKLM(const QString &chave, const QString &nomeValor)
{
    return LerRegistro(HKEY_LOCAL_MACHINE, chave, nomeValor);
}

QString LerRegistroHKCU(const QString &chave, const QString &nomeValor)
{
    return LerRegistro(HKEY_CURRENT_USER, chave, nomeValor);
}

void ApagarVirtualStore()
{
    const platform::Outcome feito = platform::Registry(platform::RegistryScope::User)
                                        .deleteTree(QString::fromLatin1(kChaveVirtualStore));
    // A missing key or a refusal is the normal case on this system.
    if (feito || feito.code == ENOENT || feito.code == EACCES || feito.code == EPERM)
        return;
    // Any other failure is shown, with its code as the box's title, but does not stop the
    // start-up.
    modGlobal::CaixaMensagem().Mostrar({ QStringLiteral("ocorreu um erro \r") + feito.message,
        modGlobal::vbCritical, QString::number(feito.code), {}, -1 });
}

bool MigrarConfiguracoes()
{
    ApagarVirtualStore();
    platform::Outcome estado;
    // Read directly and not through LerRegistro, which would make an unreadable store look like a
    // missing value and start the transfer.
    const auto idioma = platform::Registry(platform::RegistryScope::Machine)
                            .value(kChave, QStringLiteral("Idioma"), &estado);
    if (!estado) {
        mostrarFalhaTransferencia(estado);
        return false;
    }
    // A language already on the machine means there is nothing to bring over, and the machine's
    // values are not overwritten.
    if (idioma && !modGlobal::CortarNulo(*idioma).isEmpty())
        return true;
    QStringList valores;
    for (const char *nome : kValoresTransferidos)
        valores.append(LerRegistroHKCU(kChave, QString::fromLatin1(nome)));
    // The first entry of kValoresTransferidos, "DB Path", decides whether the user has old
    // settings, so it must stay first in that list.
    if (valores.first().isEmpty())
        return true; // nothing to transfer
    for (qsizetype i = 0; i < valores.size(); ++i) {
        platform::Outcome falha;
        // The texts are copied as stored: enciphered values move over still enciphered, with no
        // cipher involved.
        if (!GravarRegistro(HKEY_LOCAL_MACHINE, kChave,
                QString::fromLatin1(kValoresTransferidos[i]), valores[i], &falha)) {
            mostrarFalhaTransferencia(falha);
            return false;
        }
    }
    // Reached only after all the values are written, so a failed write never costs the user's
    // copy. If the deletion itself fails, the machine already has the values and start-up goes on.
    const platform::Outcome apagada
        = platform::Registry(platform::RegistryScope::User).deleteKey(kChave);
    if (!apagada)
        qCWarning(lcRegistro).noquote() << "the transferred user key stays:" << apagada.message;
    return true;
}

namespace {

QString lerGuardado(const Configuracao &configuracao)
{
    return LerRegistro(configuracao.raiz, QString::fromLatin1(configuracao.chave),
        QString::fromLatin1(configuracao.nome));
}

QString valorOuPadrao(const Configuracao &configuracao, const QString &valor)
{
    // The default is a plain text, so valor must be deciphered before it comes here.
    return soBrancos(valor) ? QString::fromUtf8(configuracao.padrao) : valor;
}

} // namespace

QString Ler(const Configuracao &configuracao)
{
    // The cipher's keys are settings themselves, read without a cipher.
    if (configuracao.cifrado)
        return Ler(configuracao, NovoCifrel());
    return valorOuPadrao(configuracao, lerGuardado(configuracao));
}

QString Ler(const Configuracao &configuracao, const CCifrel &cifrel)
{
    QString valor = lerGuardado(configuracao);
    if (configuracao.cifrado)
        valor = cifrel.DecriptText(valor);
    // Deciphering comes first; the other way round, a plain default would be run through the
    // cipher.
    return valorOuPadrao(configuracao, valor);
}

bool Gravar(const Configuracao &configuracao, const QString &valor, platform::Outcome *falha)
{
    // A blank value needs no cipher, so the keys are not read for it.
    if (configuracao.cifrado && !soBrancos(valor))
        return Gravar(configuracao, valor, NovoCifrel(), falha);
    return GravarRegistro(configuracao.raiz, QString::fromLatin1(configuracao.chave),
        QString::fromLatin1(configuracao.nome), valor, falha);
}

bool Gravar(const Configuracao &configuracao, const QString &valor, const CCifrel &cifrel,
    platform::Outcome *falha)
{
    QString guardado = valor;
    if (configuracao.cifrado && !soBrancos(valor)) {
        QString erro;
        guardado = cifrel.CriptText(valor, &erro);
        // An empty result counts as a refusal. Nothing is written then, and the value stored
        // before stays.
        if (guardado.isEmpty()) {
            if (falha)
                *falha = platform::Outcome::failure(
                    EIO, erro.isEmpty() ? QStringLiteral("the cipher refused the value") : erro);
            return false;
        }
    }
    return GravarRegistro(configuracao.raiz, QString::fromLatin1(configuracao.chave),
        QString::fromLatin1(configuracao.nome), guardado, falha);
}

CCifrel NovoCifrel()
{
    // Both key settings are declared as not enciphered. Were one enciphered, Ler would call
    // NovoCifrel again without end.
    return CCifrel(Ler(Configuracoes::ChaveCifrel1), Ler(Configuracoes::ChaveCifrel2));
}

int LerMilissegundos(const Configuracao &configuracao)
{
    bool ok = false;
    const int valor = Ler(configuracao).trimmed().toInt(&ok);
    // For a default of "3000", " 2500 " gives 2500 and "0" gives 0, while "-1", "2.5" or "abc"
    // give 3000. The default must be a whole number itself, as toInt turns anything else into 0.
    return ok && valor >= 0 ? valor : QString::fromLatin1(configuracao.padrao).toInt();
}

} // namespace modRegistry
