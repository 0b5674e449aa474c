#pragma once

#include "CDadosArquivo.h"
#include "ItensAtualizacao.h"

#include <QList>
#include <QPair>
#include <QString>

#include <functional>
#include <map>
#include <memory>

// The items' result codes: each family owns six from its base b (b+0 current,
// b+1 failure, b+2 written, b+3 not found, b+4 unknown version, b+5 wrong
// file), and 42 and 43 are the results of a whole call.
namespace CodigoAtualizacao {
inline constexpr int BaseZarvo2K = 0;
inline constexpr int BaseZarvo = 12;
inline constexpr int BaseZarvoTCP = 18;
inline constexpr int BaseEXECliente = 24;
inline constexpr int BaseEXEMonitor = 30;
inline constexpr int BaseBD = 36;
inline constexpr int TudoAtual = 42;
inline constexpr int Atualizado = 43;
inline constexpr int BaseCifrel = 44;
inline constexpr int BaseWebCam = 68;
inline constexpr int BaseILM = 74;
} // namespace CodigoAtualizacao

enum TipoExecutavel : int { teCliente = 0, teMonitoramento = 1, teAmbos = 2 };
enum TipoBancoDados : int { tbAccess = 0, tbSQLServer = 1 };

// The files of the items done, each under its item's key, in the order
// stored.
class ItensAtualizados
{
public:
    bool Contem(const QString &chave) const { return Item(chave) != nullptr; }
    const CDadosArquivo *Item(const QString &chave) const;
    void Adicionar(const QString &chave, const CDadosArquivo &dados);
    const QList<QPair<QString, CDadosArquivo>> &Itens() const { return m_itens; }
    qsizetype Quantidade() const { return m_itens.size(); }

private:
    QList<QPair<QString, CDadosArquivo>> m_itens;
};

// One update of an installation: the items in their fixed order, each run
// once, a stop at the first whose result needs the operator, and the
// resumption after the items already done on the next call.
class CAtualizaPortaris
{
public:
    explicit CAtualizaPortaris(std::shared_ptr<IFabricaItens> fabrica);

    void SetCaminhoBancoDados(const QString &c) { m_caminhoBanco = c; }
    void SetCaminhoZarvo2K(const QString &c) { m_caminhoZarvo2K = c; }
    void SetCaminhoCifrel(const QString &c) { m_caminhoCifrel = c; }
    // A TCP library no item reads; kept for the callers.
    void SetCaminhoZarvoTCPLib(const QString &c) { m_caminhoZarvoTCPLib = c; }
    void SetCaminhoZarvo(const QString &c) { m_caminhoZarvo = c; }
    void SetCaminhoExePortarisCliente(const QString &c) { m_caminhoCliente = c; }
    void SetCaminhoExePortarisMonitoramento(const QString &c) { m_caminhoMonitor = c; }
    void SetTipoBancoDados(int tipo) { m_tipoBanco = tipo; }
    void SetTipoExecutavel(int tipo) { m_tipoExecutavel = tipo; }
    void SetCaminhoZarvoTCP(const QString &c) { m_caminhoZarvoTCP = c; }
    const QString &Provedor() const { return m_provedor; }
    void Provedor(const QString &provedor) { m_provedor = provedor; }

    const ItensAtualizados &GetItensAtualizados() const { return m_itens; }
    void ApagarItensAtualizados();

    // Runs the items and returns the stopping item's code, or 42 (everything
    // the final test looks at was current) or 43.
    int Atualizar();

    // Raised with 0 to 100 as the run goes on.
    std::function<void(float percentual)> ProgressoAtualizacao;

    int TipoBancoDados() const { return m_tipoBanco; }
    int TipoExecutavelEscolhido() const { return m_tipoExecutavel; }

    // A row of the run order and the path it is handed (defined with it).
    struct Item;
    enum class Caminho : int;

private:
    enum class Passo { Continua, Para };
    Passo rodar(const Item &item, int &codigo);
    Passo instalarNovo(const Item &item, IAtualiza &objeto, int &codigo);
    int criptografarCredenciais();
    QString caminhoDe(const Item &item) const;
    void progresso(float percentual);
    int resultadoFinal() const;

    std::shared_ptr<IFabricaItens> m_fabrica;
    QString m_caminhoBanco, m_caminhoZarvo2K, m_caminhoCifrel, m_caminhoZarvoTCPLib,
        m_caminhoZarvoTCP, m_caminhoZarvo, m_caminhoCliente, m_caminhoMonitor, m_provedor;
    int m_tipoBanco = tbSQLServer;
    int m_tipoExecutavel = teCliente;
    ItensAtualizados m_itens;
    bool m_reiniciarItens = true;
    std::map<QString, int> m_codigosDestaChamada;
};
