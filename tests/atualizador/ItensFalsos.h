/*
 * Stands in for the update items and the operator, so that an update run can be tested without
 * real libraries, databases or windows. A test edits the entries of the factory, the factory makes
 * items that look up their entry by class name, and the items write what happened back into the
 * factory's lists and maps. The scripted dialogs work apart from this, with their own answers and
 * records.
 */
#pragma once

#include "CAtualizaPortaris.h"
#include "CErro.h"
#include "IDialogosAtualizacao.h"

#include <QMap>
#include <QStringList>

#include <deque>
#include <stdexcept>

namespace teste {

// What a fake item does: the codes it gives call after call (the last one
// again once the list runs out), its record, and how its fresh install and
// credential step go.
struct Comportamento
{
    // Must hold at least one code when the item runs, since Atualizar reads the front without
    // checking.
    std::deque<int> codigos;
    // Reaches the item only in a run that doesn't throw.
    CDadosArquivo dados;
    bool copiaOk = true;
    bool lanca = false;
};

// The items of a run as fakes, by class name; every item is current unless
// a test says otherwise. It records what ran, in order, and what it was
// handed.
class FabricaFalsa : public IFabricaItens
{
public:
    FabricaFalsa()
    {
        const std::pair<const char *, int> atuais[] = { { "CAtualizaCifrel", 44 },
            { "CAtualizaBD", 36 }, { "CAtualizaEXECliente", 24 }, { "CAtualizaEXEMonitor", 30 },
            { "CAtualizaZarvo", 12 }, { "CAtualizaZarvo2K", 0 }, { "CAtualizaZarvoTCP", 18 },
            { "CAtualizaVenus", 0 }, { "cAtualizaNBioBSPCOM", 0 }, { "AtualizarSPL_ASO15", 0 },
            { "CAtualizaWebCam", 68 }, { "CAForge_Video", 68 }, { "CAForge_VideoDS", 68 },
            { "ILMMorphoAquisition", 74 }, { "ILMimageCompress", 74 }, { "ILMMorphoSmart", 74 },
            { "ILMMorpho_SDK", 74 }, { "ILMMorphoGLog", 74 }, { "ILMMSO100", 74 },
            { "ILMMSO_SpUsb", 74 }, { "ILMPortarisUSBLM", 74 } };
        for (const auto &[classe, codigo] : atuais) {
            Comportamento &c = itens[QString::fromLatin1(classe)];
            c.codigos = { codigo };
            c.dados.Nome = QString::fromLatin1(classe);
            c.dados.CaminhoInstalado = QStringLiteral("/instalado/") + c.dados.Nome;
        }
        itens[QStringLiteral("CAtualizaBD")].dados.VersaoOriginal = 48;
        // Only Nome changes in this pass. CaminhoInstalado keeps the class name, so
        // CAtualizaCifrel reports libCifrel.so as its name and /instalado/CAtualizaCifrel as its
        // path.
        const std::pair<const char *, const char *> arquivos[]
            = { { "CAtualizaCifrel", "libCifrel.so" }, { "CAtualizaBD", "Portaris.mdb" },
                  { "CAtualizaEXECliente", "Portaris" }, { "CAtualizaEXEMonitor", "PortarisMon" },
                  { "CAtualizaZarvo", "libZarvoCom.so" }, { "CAtualizaZarvo2K", "libZarvo2K.so" },
                  { "CAtualizaZarvoTCP", "libZarvoTcp.so" } };
        for (const auto &[classe, arquivo] : arquivos)
            itens[QString::fromLatin1(classe)].dados.Nome = QString::fromLatin1(arquivo);
    }

    // Holds a reference to its factory, which must outlive it. One class implements the four
    // interfaces, so any item can be asked for any of these steps.
    class Item : public IAtualiza,
                 public IItemComBanco,
                 public IInstalacaoNova,
                 public ICriptografiaCredenciais
    {
    public:
        Item(FabricaFalsa &f, QString classe)
            : m_fabrica(f)
            , m_classe(std::move(classe))
        { }
        int Atualizar() override
        {
            Comportamento &c = m_fabrica.itens[m_classe];
            // Recorded before the throw below, so a run that fails still counts as run.
            m_fabrica.rodados << m_classe;
            m_fabrica.caminhos[m_classe] = m_caminho;
            if (c.lanca)
                throw std::runtime_error("biblioteca ausente");
            m_dados = c.dados;
            // With the codes 30 and 24, the first call returns 30 and later ones 24. The list is
            // kept in the factory, so a second item of the same class goes on from where the first
            // stopped.
            const int codigo = c.codigos.front();
            if (c.codigos.size() > 1)
                c.codigos.pop_front();
            return codigo;
        }
        void SetCaminhoArquivo(const QString &caminho) override { m_caminho = caminho; }
        CDadosArquivo &GetDadosArquivoAtualizado() override { return m_dados; }
        void SetTipoBancoDados(int tipo) override { m_fabrica.bancos[m_classe] = tipo; }
        void Setprovedor(const QString &provedor) override
        {
            m_fabrica.provedores[m_classe] = provedor;
        }
        bool CopiarParaSistemaDLL() override
        {
            m_fabrica.copias << m_classe;
            return m_fabrica.itens[m_classe].copiaOk;
        }
        void CriptografarCredenciais() override
        {
            // Goes into the same list as the item runs, under a fixed name, so a test can check
            // when the step came in relation to them.
            m_fabrica.rodados << QStringLiteral("CriptografarCredenciais");
            if (m_fabrica.criptografiaLanca)
                throw std::invalid_argument("not hexadecimal");
        }

    private:
        FabricaFalsa &m_fabrica;
        QString m_classe;
        QString m_caminho;
        CDadosArquivo m_dados;
    };

    std::unique_ptr<IAtualiza> Criar(const QString &classe) override
    {
        // A class listed in ausentes gives a null item, even if it has an entry in itens.
        if (ausentes.contains(classe))
            return nullptr;
        return std::make_unique<Item>(*this, classe);
    }

    // Replaces the codes of one class and leaves the rest of its entry as it was.
    void codigos(const char *classe, std::deque<int> lista)
    {
        itens[QString::fromLatin1(classe)].codigos = std::move(lista);
    }

    QMap<QString, Comportamento> itens;
    QStringList ausentes;
    bool criptografiaLanca = false;
    QStringList rodados;
    QStringList copias;
    // The path each class had when it last ran; an earlier run's path is overwritten.
    QMap<QString, QString> caminhos;
    QMap<QString, int> bancos;
    QMap<QString, QString> provedores;
};

// The operator's answers to the controller's questions, from a script:
// each question takes the next answer (empty when none is left).
class DialogosRoteiro : public IDialogosAtualizacao
{
public:
    // For a text question filtro holds the prompt and nome stays empty.
    struct Pergunta
    {
        QString filtro, titulo, nome;
    };
    QString SelecionarArquivo(
        const QString &filtro, const QString &titulo, const QString &nome) override
    {
        perguntas << Pergunta { filtro, titulo, nome };
        return respostas.isEmpty() ? QString() : respostas.takeFirst();
    }
    QString PerguntarTexto(const QString &prompt, const QString &titulo) override
    {
        perguntas << Pergunta { prompt, titulo, QString() };
        return respostas.isEmpty() ? QString() : respostas.takeFirst();
    }
    void MostrarProgresso(int percentual) override { progresso << percentual; }
    void CursorEspera(bool ativo) override { cursor << ativo; }

    // One queue serves both kinds of question, so the answers must be listed in the order the
    // questions come.
    QStringList respostas;
    QList<Pergunta> perguntas;
    QList<int> progresso;
    QList<bool> cursor;
};

} // namespace teste
