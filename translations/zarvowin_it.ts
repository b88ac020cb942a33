<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="it" sourcelanguage="ja">
<context>
    <name>AboutBox</name>
    <message>
        <source>バージョン情報</source>
        <translation>Informazioni sulla versione</translation>
    </message>
    <message>
        <source>（試作４号）</source>
        <translation>(Prototipo n. 4)</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>BtnBottomDlg</name>
    <message>
        <source>連動起動</source>
        <translation>Avvio collegato</translation>
    </message>
    <message>
        <source>エディタ起動</source>
        <translation>Avvia editor</translation>
    </message>
    <message>
        <source>設定</source>
        <translation>⚙</translation>
    </message>
    <message>
        <source>連動ｱﾌﾟﾘｹｰｼｮﾝ1設定</source>
        <translation>Impostazioni dell&apos;applicazione collegata 1</translation>
    </message>
    <message>
        <source>連動ｱﾌﾟﾘｹｰｼｮﾝ2設定</source>
        <translation>Impostazioni dell&apos;applicazione collegata 2</translation>
    </message>
    <message>
        <source>連動ｱﾌﾟﾘｹｰｼｮﾝ3設定</source>
        <translation>Impostazioni dell&apos;applicazione collegata 3</translation>
    </message>
    <message>
        <source>中止</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>標準関連ｱﾌﾟﾘｹｰｼｮﾝ</source>
        <translation>Applicazione predefinita</translation>
    </message>
    <message>
        <source>未指定</source>
        <translation>Non assegnato</translation>
    </message>
</context>
<context>
    <name>BtnRightDlg</name>
    <message>
        <source>連動ｱﾌﾟﾘｹｰｼｮﾝ設定</source>
        <translation>Impostazioni dell&apos;applicazione collegata</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>ｷｬﾝｾﾙ</source>
        <translation>Annulla</translation>
    </message>
    <message>
        <source>タイトル &#x3000;：</source>
        <translation>Titolo:</translation>
    </message>
    <message>
        <source>起動ﾌｧｲﾙ名：</source>
        <translation>File da avviare:</translation>
    </message>
    <message>
        <source>参照</source>
        <translation>Sfoglia</translation>
    </message>
    <message>
        <source>すべてのファイル(*.*)</source>
        <translation>Tutti i file (*.*)</translation>
    </message>
    <message>
        <source>クリア</source>
        <translation>Cancella</translation>
    </message>
    <message>
        <source>ﾗﾝﾁｬｰﾎﾞﾀﾝ1設定</source>
        <translation>Impostazioni del pulsante di avvio 1</translation>
    </message>
    <message>
        <source>ﾗﾝﾁｬｰﾎﾞﾀﾝ2設定</source>
        <translation>Impostazioni del pulsante di avvio 2</translation>
    </message>
    <message>
        <source>ﾗﾝﾁｬｰﾎﾞﾀﾝ3設定</source>
        <translation>Impostazioni del pulsante di avvio 3</translation>
    </message>
    <message>
        <source>ﾗﾝﾁｬｰﾎﾞﾀﾝ4設定</source>
        <translation>Impostazioni del pulsante di avvio 4</translation>
    </message>
</context>
<context>
    <name>BtnRightDlg1</name>
    <message>
        <source>ダイアログ</source>
        <translation>Finestra di dialogo</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>ｷｬﾝｾﾙ</source>
        <translation>Annulla</translation>
    </message>
    <message>
        <source>標準連動エデイタファイル名</source>
        <translation>File dell&apos;editor predefinito</translation>
    </message>
    <message>
        <source>参照</source>
        <translation>Sfoglia</translation>
    </message>
    <message>
        <source>すべてのファイル(*.*)</source>
        <translation>Tutti i file (*.*)</translation>
    </message>
    <message>
        <source>現在のﾎﾟｼﾞｼｮﾝを保存する。</source>
        <translation>Salva la posizione attuale.</translation>
    </message>
    <message>
        <source>つねに手前に表示する。</source>
        <translation>Mostra sempre in primo piano.</translation>
    </message>
</context>
<context>
    <name>Form1</name>
    <message>
        <source>ここにﾌｧｲﾙをﾄﾞﾛｯﾌﾟしてください</source>
        <translation>Rilascia qui un file</translation>
    </message>
    <message>
        <source>設定</source>
        <translation>Impostazioni</translation>
    </message>
    <message>
        <source>タイトルバー</source>
        <translation>Barra del titolo</translation>
    </message>
    <message>
        <source>ランチャ－１設定</source>
        <translation>Impostazioni del lanciatore 1</translation>
    </message>
    <message>
        <source>ランチャ－２設定</source>
        <translation>Impostazioni del lanciatore 2</translation>
    </message>
    <message>
        <source>ランチャ－３設定</source>
        <translation>Impostazioni del lanciatore 3</translation>
    </message>
    <message>
        <source>ランチャ－４設定</source>
        <translation>Impostazioni del lanciatore 4</translation>
    </message>
    <message>
        <source>バージョン表示</source>
        <translation>Mostra versione</translation>
    </message>
    <message>
        <source>終了</source>
        <translation>Esci</translation>
    </message>
    <message>
        <source>各種設定</source>
        <translation>Impostazioni</translation>
    </message>
</context>
<context>
    <name>Messages</name>
    <message>
        <source>ファイル名が長すぎます（255バイトまで）</source>
        <translation>Il nome del file è troppo lungo (al massimo 255 byte)</translation>
    </message>
    <message>
        <source>改行を含む文字列は設定ファイルに保存できません</source>
        <translation>Un testo con un a capo non può essere salvato nel file delle impostazioni</translation>
    </message>
    <message>
        <source>保存先のフォルダーがありません</source>
        <translation>la sua cartella non esiste</translation>
    </message>
    <message>
        <source>同じ名前のフォルダーがあります</source>
        <translation>al suo posto c’è una cartella con lo stesso nome</translation>
    </message>
    <message>
        <source>書き込みが許可されていません</source>
        <translation>la scrittura non è consentita</translation>
    </message>
    <message>
        <source>ディスクに空きがありません</source>
        <translation>il disco è pieno</translation>
    </message>
    <message>
        <source>ほかのプログラムが保存を終えませんでした</source>
        <translation>un altro programma non ha finito di salvarlo</translation>
    </message>
    <message>
        <source>ほかのプログラムがファイルを書き換えています</source>
        <translation>un altro programma sta riscrivendo il file</translation>
    </message>
    <message>
        <source>ファイルが大きすぎます</source>
        <translation>il file è troppo grande</translation>
    </message>
    <message>
        <source>このプログラムに許されたファイルの大きさを超えます</source>
        <translation>supera la dimensione dei file che questo programma può scrivere (un limite del processo, come ulimit -f)</translation>
    </message>
    <message>
        <source>設定を保存できませんでした：HOME も XDG_CONFIG_HOME も使えるフォルダーを示していません</source>
        <translation>Non è stato possibile salvare le impostazioni: né HOME né XDG_CONFIG_HOME indicano una cartella utilizzabile</translation>
    </message>
    <message>
        <source>保存できない文字が含まれています</source>
        <translation>contiene caratteri che non possono essere salvati</translation>
    </message>
    <message>
        <source>メモリが足りません</source>
        <translation>la memoria non è sufficiente</translation>
    </message>
    <message>
        <source>書き込みに失敗しました</source>
        <translation>la scrittura non è riuscita</translation>
    </message>
    <message>
        <source>設定を保存できませんでした：設定ファイルの場所がわかりません</source>
        <translation>Non è stato possibile salvare le impostazioni: la posizione del file delle impostazioni non è nota</translation>
    </message>
    <message>
        <source>設定ファイル「%1」に保存できませんでした：%2</source>
        <translation>Impossibile salvare nel file delle impostazioni «%1»: %2</translation>
    </message>
    <message>
        <source>未指定のボタンです</source>
        <translation>Questo pulsante non è assegnato</translation>
    </message>
    <message>
        <source>未指定のランチャーボタンです</source>
        <translation>Questo pulsante di avvio non è assegnato</translation>
    </message>
    <message>
        <source>リストのインデックスが範囲を超えています (%1)</source>
        <translation>Indice di elenco fuori dai limiti (%1)</translation>
    </message>
    <message>
        <source>%1。</source>
        <translation>%1.</translation>
    </message>
    <message>
        <source>&apos;%1&apos; は整数ではありません</source>
        <translation>&apos;%1&apos; non è un valore intero valido</translation>
    </message>
    <message>
        <source>選ばれたファイルの名前はこのシステムの文字コードで表せないため使えません。</source>
        <translation>Il nome del file scelto non può essere usato: il set di caratteri di questo sistema non può rappresentarlo.</translation>
    </message>
    <message>
        <source>このファイル名には使えない文字があります</source>
        <translation>Questo nome di file contiene caratteri non utilizzabili</translation>
    </message>
    <message>
        <source>NUL文字を含む文字列は設定ファイルに保存できません</source>
        <translation>Un testo con un carattere NUL non può essere salvato nel file delle impostazioni</translation>
    </message>
    <message>
        <source>拡張子「%1」の連動ｱﾌﾟﾘｹｰｼｮﾝは設定ファイルに保存できません</source>
        <translation>Le applicazioni collegate dell’estensione «%1» non possono essere salvate nel file delle impostazioni</translation>
    </message>
    <message>
        <source>このシステムの文字コードで表せない文字を含むため、入力できませんでした</source>
        <translation>Il testo non è stato inserito: contiene caratteri che il set di caratteri di questo sistema non può rappresentare</translation>
    </message>
    <message>
        <source>このシステムの文字コードで表せない文字（%1）を含むため、入力できませんでした</source>
        <translation>Il testo non è stato inserito: contiene caratteri che il set di caratteri di questo sistema non può rappresentare (%1)</translation>
    </message>
    <message>
        <source>デスクトップエントリ「%1」はExec行の引用符の中にフィールドコードを置いており、デスクトップエントリではこれが許されないため、ファイルを渡して起動しません</source>
        <translation>La voce desktop «%1» mette un codice di campo tra virgolette nella sua riga Exec, cosa che le voci desktop non devono fare, quindi non viene avviata con il file</translation>
    </message>
</context>
</TS>
