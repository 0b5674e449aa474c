#pragma once

#include <QString>
#include <QVariant>

#include <vector>

class CSecurityPolicy;
class CZarvo;
struct SessaoOperador;

// The nodes of the main window's terminal tree: one per terminal, and under
// it the doors and the turnstile, tourniquet or barrier the operator may
// release by hand. The window puts them into its tree; the keys are made
// from the terminal's number, so that two terminals of one description, or
// a terminal with several release nodes, never clash.
namespace ArvoreZarvos {

// How the tree is being built: each way differs a little in pictures and
// children.
enum class Preenchimento {
    Carga, // the window loads
    TrocaOperador, // a change of operator rebuilds the whole tree
    Reset, // a reset rebuilds one terminal's node
};

struct No
{
    QString chave;
    QString texto;
    QString figura; // a key of the 32 by 32 picture list
    // Terminal: its 1-based position in the collection; door: the relay
    // that opens it (a byte); release: "C", "T" or "CAN".
    QVariant tag;
};

inline constexpr auto FiguraPorta = "Porta";

// The terminal's node key and its offline picture.
QString ChaveZarvo(const CZarvo &zarvo);
QString FiguraZarvo(const CZarvo &zarvo, Preenchimento modo);
No NoZarvo(const CZarvo &zarvo, qint32 posicao, Preenchimento modo);
// The door and release nodes, in order, when releases are permitted; none
// otherwise.
std::vector<No> Filhos(const CZarvo &zarvo, bool liberacoesPermitidas, Preenchimento modo);

// Operators may release from the monitor: the policy lets them, or the
// operator is an administrator (also when nobody logged on). A policy that
// cannot be read permits nothing beyond the administrator.
bool LiberacoesPermitidas(CSecurityPolicy &politica, const SessaoOperador &operador);

// The picture of a node that stopped or started answering: an "X" more or
// less at the end, never two.
QString FiguraSemResposta(const QString &figura);
QString FiguraRespondendo(const QString &figura);

} // namespace ArvoreZarvos
