#pragma once

#include "RecusaArquivo.h"

#include <QString>
#include <QStringList>

#include <functional>

// The programs' open and save file dialog: a window sets the title, the
// filter, the initial folder and file, the default extension and a few
// switches, calls ShowOpen or ShowSave, and reads the chosen file or files
// back. The dialog is Qt's widget dialog (never the desktop's native one),
// made and marked here as the programs' own (GuardaDialogosArquivo closes any
// other), so that it looks the same everywhere and tests can drive it
// offscreen. Its lists take icons and types from the names alone
// (ProvedorIconesArquivo): listing the folder of an open SQLite database
// must not open its files; it changes no file (no rename, delete or new
// folder from its list); its detail list shows the size and the date in
// the program's language, whole at the opening size (ColunasArquivos); and a
// choice
// of one of those files (to read a photo from, to write an export over),
// or of a name with a wildcard, is refused with a message, the dialog
// staying open.
//
// The switches keep the older dialog's flag bits, which callers may add
// through ExistFlags: OFN_FILEMUSTEXIST makes the open dialog take only
// existing files (without it a typed name that does not exist is taken, as
// before); OFN_PATHMUSTEXIST (set by ShowSave) refuses a typed path in a
// folder that does not exist, with a message through the program's message
// box, and the dialog stays open; OFN_OVERWRITEPROMPT asks before a save
// replaces a file.
class CFileDialog
{
public:
    enum : quint32 {
        OFN_READONLY = 0x1,
        OFN_OVERWRITEPROMPT = 0x2,
        OFN_HIDEREADONLY = 0x4,
        OFN_NOCHANGEDIR = 0x8,
        OFN_ALLOWMULTISELECT = 0x200,
        OFN_PATHMUSTEXIST = 0x800,
        OFN_FILEMUSTEXIST = 0x1000,
        OFN_EXPLORER = 0x80000,
        OFN_LONGNAMES = 0x200000,
    };
    static constexpr quint32 FlagsIniciais = OFN_HIDEREADONLY | OFN_EXPLORER | OFN_LONGNAMES;
    // The older dialog's buffers: one path, or a folder and every name
    // chosen, each with its terminating character. A choice that does not
    // fit is refused like a cancel.
    static constexpr int TamanhoArquivo = 261;
    static constexpr int TamanhoArquivos = 13001;

    void AllowMultiSelect(bool permitir);
    void DialogTitle(const QString &titulo) { m_titulo = titulo; }

    // "Description|pattern|description|pattern..." ("Texto|*.txt|Todos|*.*"),
    // or the same parts as a list.
    void Filter(const QString &filtro);
    void Filter(const QStringList &partes);
    // The chosen pair, "description|pattern"; empty while FilterIndex is 0.
    QString Filter() const;
    // 1-based; 0: none chosen. The dialog writes back the operator's choice.
    qint32 FilterIndex() const { return m_indiceFiltro; }
    void FilterIndex(qint32 indice) { m_indiceFiltro = indice; }

    // Kept with the flags; the dialog never changes the program's current
    // folder, as if it were always set.
    void RestoreCurDir(bool restaurar);
    // Adds flag bits; never removes any.
    void ExistFlags(quint32 flags) { m_flags |= flags; }
    // The read-only check box: shown or not, ticked or not (the dialog
    // writes back the operator's choice).
    void CheckBoxVisible(bool visivel);
    void CheckBoxSelected(bool marcado);
    bool CheckBoxSelected() const { return m_flags & OFN_READONLY; }

    // The initial file name; a text of more than 260 characters is ignored.
    void FileName(const QString &nome);
    // The chosen file's full path; empty after a choice of several files.
    const QString &FileName() const { return m_fileName; }
    const QString &FileTitle() const { return m_fileTitle; }
    // Every choice's full paths and names, added at each show, never emptied.
    const QStringList &FileNames() const { return m_fileNames; }
    const QStringList &FileTitles() const { return m_fileTitles; }

    // The initial folder (PastaDeInicio says where the dialog opens).
    void Directory(const QString &pasta) { m_pastaInicial = pasta; }
    // The folder of the chosen file or files ("/" for the root).
    const QString &Directory() const { return m_directory; }

    // The default extension: every "." removed, the first 3 characters, in
    // lower case.
    void Extension(const QString &extensao);
    // The chosen file's extension without its dot.
    const QString &Extension() const { return m_extension; }

    // The file a save writes for the name chosen under the filter chosen
    // (1-based), where the caller writes another name than the one chosen
    // (an export that gives the name its extension): the refusals and the
    // question before replacing a file are about that file. FileName stays
    // the name chosen.
    using NomeGravado = std::function<QString(const QString &escolhido, qint32 filtro)>;
    void ArquivoGravado(NomeGravado nome) { m_nomeGravado = std::move(nome); }

    // True when the operator chose; false when he cancelled or the choice
    // did not fit, and then nothing changes.
    [[nodiscard]] bool ShowOpen();
    // A single choice that asks before replacing a file.
    [[nodiscard]] bool ShowSave();

    // What the next show uses.
    quint32 Flags() const { return m_flags; }
    const QString &ArquivoInicial() const { return m_arquivoInicial; }
    const QString &PastaInicial() const { return m_pastaInicial; }
    const QString &ExtensaoPadrao() const { return m_extensaoPadrao; }
    const QString &Titulo() const { return m_titulo; }
    // The filter's name list as the dialog shows it ("Texto (*.txt)").
    QStringList FiltrosDialogo() const;

    // Where a dialog opens: the folder asked for when it exists and is not
    // the program folder (which holds the settings, the logs and often the
    // database); otherwise the folder of the program's last choice, the
    // user's documents, or the home folder, the first that exists.
    static QString PastaDeInicio(const QString &pedida, const QString &ultima);
    // The folder of the last choice made in any of the program's dialogs.
    static QString UltimaPasta();

    // Why a file the operator chose or typed is refused ("" when it is
    // not): RecusaArquivo::Motivo.
    static QString Recusa(const QString &arquivo);
    static constexpr qint32 TextoArquivoDoBanco = RecusaArquivo::TextoArquivoDoBanco;
    static constexpr qint32 TextoArquivoDoMonitor = RecusaArquivo::TextoArquivoDoMonitor;
    static constexpr qint32 TextoCuringa = RecusaArquivo::TextoCuringa;
    static constexpr qint32 TextoPastaInexistente = 13810;
    static constexpr qint32 TextoSomenteLeitura = 13811;

    // Takes a choice as the dialog gave it: one path or several, all in
    // pasta. False when it does not fit the older buffers.
    [[nodiscard]] bool Aplicar(const QStringList &arquivos, const QString &pasta);

private:
    bool Mostrar(bool salvar);
    QStringList PartesFiltro() const;

    quint32 m_flags = FlagsIniciais;
    QString m_filtro; // parts separated by NUL, with a final NUL
    qint32 m_indiceFiltro = 0;
    QString m_titulo;
    QString m_arquivoInicial;
    QString m_pastaInicial;
    QString m_extensaoPadrao;
    NomeGravado m_nomeGravado;

    QString m_fileName;
    QString m_fileTitle;
    QString m_directory;
    QString m_extension;
    QStringList m_fileNames;
    QStringList m_fileTitles;
};
