/*
 * Installs or replaces the cipher library and brings three stored database settings into
 * enciphered form. Atualizar settles the library's path in m_caminho and writes the file; the text
 * methods and the settings getters build their cipher through cifra, which looks for the library
 * at that same path. Once Atualizar has installed the library, the ciphers use it; before that
 * they take the file already there or the one loaded by name.
 */
#include "CAtualizaCifrel.h"

#include "ArquivosCarregados.h"
#include "modAtualizador.h"
#include "modRegistry.h"

#include <QFileInfo>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcCifrelAtualizador, "portaris.atualizador.cifrel")

namespace {

const char *const kArquivoCifrel = "Cifrel.dll";

// The settings the migration enciphers, in its order.
constexpr const modRegistry::Configuracao *kCredenciais[] = { &modRegistry::Configuracoes::DBPath,
    &modRegistry::Configuracoes::User, &modRegistry::Configuracoes::Pwd };

QString lerGuardado(const modRegistry::Configuracao &c)
{
    return modRegistry::LerRegistroHKLM(QString::fromLatin1(c.chave), QString::fromLatin1(c.nome));
}

} // namespace

QString CAtualizaCifrel::caminhoBiblioteca() const
{
    return m_caminho.isEmpty() ? pastaSistema() + ArquivosCarregados::Arquivo(kArquivoCifrel)
                               : m_caminho;
}

// Returns 44 when already current, 45 when the write failed, 46 when written, 48 for another
// version and 49 for a wrong file name. Failing to read the file does not end the item, so a
// missing library is installed.
int CAtualizaCifrel::Atualizar()
{
    const QString arquivo = ArquivosCarregados::Arquivo(kArquivoCifrel);
    const QString atual = QString::fromLatin1(VersaoAtual);
    m_caminho = caminhoBiblioteca();
    m_dados.Nome = arquivo;
    m_dados.CaminhoInstalado = m_caminho;
    const bool lido = m_dados.LerInfoArquivo(m_caminho);
    // Tested before the read result counts, so an unreadable file under a foreign name gives 49
    // and is not written over.
    if (nomeArquivo(m_caminho).compare(arquivo, Qt::CaseInsensitive) != 0)
        return 49;
    if (m_dados.Versao == atual) {
        m_dados.AtualizadoPara = atual;
        m_dados.TamanhoAtual = m_dados.Tamanho();
        return 44;
    }
    const bool substituivel = m_dados.Versao == QLatin1String("1.0.0.0")
        || m_dados.Versao == QLatin1String("1.0.0.1") || !lido;
    if (!substituivel)
        return 48;
    m_dados.AtualizadoPara = atual;
    return gravarCarga(ArquivosCarregados::Recurso(kArquivoCifrel), m_caminho) == Escrita::Gravada
        ? 46
        : 45;
}

// The library the item installs when it is there; else the one the programs
// load by name.
CCifrel CAtualizaCifrel::cifra() const
{
    // Path and keys are looked up at each call and no cipher is kept, so a library installed in
    // the meantime is picked up by the next call.
    const QString instalada = caminhoBiblioteca();
    return CCifrel(modRegistry::Ler(modRegistry::Configuracoes::ChaveCifrel1),
        modRegistry::Ler(modRegistry::Configuracoes::ChaveCifrel2),
        QFileInfo(instalada).isFile() ? instalada : QString::fromLatin1(CCifrel::NomeBiblioteca));
}

QString CAtualizaCifrel::CriptText(const QString &texto, QString *erro) const
{
    return cifra().CriptText(texto, erro);
}

QString CAtualizaCifrel::DecriptText(const QString &texto, QString *erro) const
{
    return cifra().DecriptText(texto, erro);
}

QString CAtualizaCifrel::GetDBDir() const
{
    return cifra().LerGuardado(lerGuardado(modRegistry::Configuracoes::DBPath)).texto;
}

QString CAtualizaCifrel::GetDBUser() const
{
    return cifra().LerGuardado(lerGuardado(modRegistry::Configuracoes::User)).texto;
}

QString CAtualizaCifrel::GetDBPwd() const
{
    return cifra().LerGuardado(lerGuardado(modRegistry::Configuracoes::Pwd)).texto;
}

// A value is rewritten only when its plain text is known and its cipher
// text was made: a setting is never replaced by an empty or damaged one when
// the cipher fails. The values themselves are never logged.
void CAtualizaCifrel::CriptografarCredenciais()
{
    // One cipher serves the whole loop, so the three settings are enciphered under the same keys.
    const CCifrel cifrel = cifra();
    for (const modRegistry::Configuracao *c : kCredenciais) {
        const QString nome = QString::fromLatin1(c->nome);
        const QString guardado = lerGuardado(*c);
        const CCifrel::ValorGuardado lido = cifrel.LerGuardado(guardado);
        if (lido.forma == CCifrel::ValorGuardado::Indeterminado) {
            qCWarning(lcCifrelAtualizador).noquote()
                << "the setting" << nome << "is left as stored: " << lido.erro;
            continue;
        }
        // A missing or blank setting has nothing to encipher, and writing it would turn an unset
        // value into cipher text.
        if (lido.texto.trimmed().isEmpty())
            continue;
        QString erro;
        const QString cifrado = cifrel.CriptText(lido.texto, &erro);
        if (cifrado.isEmpty()) {
            qCWarning(lcCifrelAtualizador).noquote()
                << "the setting" << nome << "is left as stored: cannot encipher it:" << erro;
            continue;
        }
        if (cifrado == guardado)
            continue; // already in the stored form: nothing to write
        // A failed write is only logged and the loop goes on, so one setting's failure does not
        // hold back those after it.
        if (!modAtualizador::GravarValorRegistro(
                modRegistry::HKEY_LOCAL_MACHINE, QString::fromLatin1(c->chave), nome, cifrado))
            qCWarning(lcCifrelAtualizador).noquote() << "cannot store the setting" << nome;
    }
}
