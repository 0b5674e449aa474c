#pragma once

#include <DadosFuncao.h>

#include <QTime>

#include <optional>

// What the access decision reads of the terminal's configuration.
struct TerminalDecisao
{
    qint32 Numero = 0;
    bool VersaoSedmara = false;
    bool Catraca = false;
    bool CatracaUrna = false;
    bool CatracaUnidirecional = false;
    bool CatracaInvertida = false;
    bool BalcaoBidirecional = false;
    bool ColetorUrna = false;
    qint32 TipoLeitor = 0;
    bool Leitor1Habilitado = false;
    qint32 Leitor1Local = 0, Leitor1AcessoA = 0, Leitor2Local = 0, Leitor2AcessoA = 0;
    bool Leitor1NegaVisitante = false, Leitor2NegaVisitante = false;
    bool PermissaoEntrada = false;
    bool LiberaSaidaVisita = false;
    bool AntiPassbackHabilitado = false;
    bool ControlarEntradas = false;
    QTime TempoAvaliarAntiPassback = QTime(0, 0);
};

// What the decision reads of the card read at the terminal.
struct LeituraDecisao
{
    qint32 tipoEntrada = 0;
    // The reader a card-box turnstile or collector saw the card at.
    qint32 LeitorPassouCartaoCatracaUrna = 0;
    // The terminal's released-cards list holds the card.
    bool IsListaLiberadaZarvo = false;
    // The function key pressed (kSemFuncao: none) and its row; no row for a
    // key outside the table.
    quint8 FuncaoAtivaATM = kSemFuncao;
    std::optional<DadosFuncao> Funcao;
};
