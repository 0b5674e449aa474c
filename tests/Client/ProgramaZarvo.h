#pragma once

// What the terminal register's settings model lives in during a test: the
// configuration's function keys, the direction box kept for the run, the
// biometric values and a window that records what it is shown and asked.

#include "ConfigBiometrica.h"
#include "FormularioZarvo.h"
#include "TextosCliente.h"
#include "modInternacional.h"

#include <gtest/gtest.h>

#include <QDateTime>

#include <deque>

namespace teste_zarvo {

using Z = FormularioZarvo;

// A window that records what the model shows and asks, and answers the
// questions from a script (No when the script is empty).
class JanelaGravadora : public IJanelaZarvo
{
public:
    void Mostrar(const MensagemZarvo &m) override { mostradas.append(m); }
    bool Perguntar(const MensagemZarvo &m) override
    {
        perguntas.append(m);
        if (respostas.empty())
            return false;
        const bool r = respostas.front();
        respostas.pop_front();
        return r;
    }
    std::optional<QString> EscolherArquivo(
        const QString &pasta, const QString &nome, const QString &, const QString &) override
    {
        pedidosArquivo.append({ pasta, nome });
        return arquivo;
    }
    void CarregarSirenes(qint32 numero) override { sirenes.append(numero); }
    void LimparSirenes() override { sirenes.append(0); }
    void AbrirConfigBio() override { ++configBio; }

    QList<qint32> idsMostrados() const
    {
        QList<qint32> ids;
        for (const auto &m : mostradas)
            ids << m.id;
        return ids;
    }

    QList<MensagemZarvo> mostradas;
    QList<MensagemZarvo> perguntas;
    std::deque<bool> respostas;
    QList<QPair<QString, QString>> pedidosArquivo;
    std::optional<QString> arquivo;
    QList<qint32> sirenes;
    int configBio = 0;
};

const QDateTime Agora(QDate(2026, 3, 7), QTime(9, 5, 4));

// The parts of a run the model lives in: the configuration's function keys,
// the direction box kept for the run, the biometric values and a window.
struct Programa
{
    Programa()
    {
        QString erro;
        EXPECT_TRUE(TextosCliente::Instalar(&erro)) << erro.toStdString();
        modInternacional::DefinirDeslocamento(0);
        for (int f = 0; f < modConfig::kFuncoes; ++f) {
            funcoes[f].Habilitada = true;
            funcoes[f].Linha1 = QStringLiteral("FUNCAO %1").arg(f);
            funcoes[f].Linha2 = QStringLiteral("LINHA 2");
        }
    }
    AmbienteFormularioZarvo ambiente()
    {
        return { &funcoes, &naoValidaSentido, &bio, &janela, [] {
                    return Agora;
                } };
    }

    FuncoesConfiguradas funcoes;
    bool naoValidaSentido = false;
    ConfigBiometrica bio;
    JanelaGravadora janela;
};

const QList<Z::Local> Locais { { 7, QStringLiteral("Portaria") }, { 9, QStringLiteral("Sala") } };

// The register opened on an empty table with the places above, then Novo:
// the state an operator edits a new terminal in.
inline void AbrirNovo(Z &f)
{
    f.Abrir(Locais);
    f.Clear();
    f.ConcluirAbertura(true);
    f.OnAddNewClick();
}

// A run's parts and the model over them, opened on a new terminal.
class ZarvoNovo : public testing::Test
{
protected:
    void SetUp() override { AbrirNovo(f); }

    Programa p;
    Z f { p.ambiente() };
};

} // namespace teste_zarvo
