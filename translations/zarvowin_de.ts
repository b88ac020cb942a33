<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de" sourcelanguage="ja">
<context>
    <name>AboutBox</name>
    <message>
        <source>バージョン情報</source>
        <translation>Versionsinformationen</translation>
    </message>
    <message>
        <source>（試作４号）</source>
        <translation>(Prototyp Nr. 4)</translation>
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
        <translation>Verknüpfter Start</translation>
    </message>
    <message>
        <source>エディタ起動</source>
        <translation>Editor starten</translation>
    </message>
    <message>
        <source>設定</source>
        <translation>⚙</translation>
    </message>
    <message>
        <source>連動ｱﾌﾟﾘｹｰｼｮﾝ1設定</source>
        <translation>Einstellungen der verknüpften Anwendung 1</translation>
    </message>
    <message>
        <source>連動ｱﾌﾟﾘｹｰｼｮﾝ2設定</source>
        <translation>Einstellungen der verknüpften Anwendung 2</translation>
    </message>
    <message>
        <source>連動ｱﾌﾟﾘｹｰｼｮﾝ3設定</source>
        <translation>Einstellungen der verknüpften Anwendung 3</translation>
    </message>
    <message>
        <source>中止</source>
        <translation>Halt</translation>
    </message>
    <message>
        <source>標準関連ｱﾌﾟﾘｹｰｼｮﾝ</source>
        <translation>Standardanwendung</translation>
    </message>
    <message>
        <source>未指定</source>
        <translation>Nicht zugewiesen</translation>
    </message>
</context>
<context>
    <name>BtnRightDlg</name>
    <message>
        <source>連動ｱﾌﾟﾘｹｰｼｮﾝ設定</source>
        <translation>Einstellungen der verknüpften Anwendung</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>ｷｬﾝｾﾙ</source>
        <translation>Abbruch</translation>
    </message>
    <message>
        <source>タイトル &#x3000;：</source>
        <translation>Titel:</translation>
    </message>
    <message>
        <source>起動ﾌｧｲﾙ名：</source>
        <translation>Startdatei:</translation>
    </message>
    <message>
        <source>参照</source>
        <translation>Öffnen</translation>
    </message>
    <message>
        <source>すべてのファイル(*.*)</source>
        <translation>Alle Dateien (*.*)</translation>
    </message>
    <message>
        <source>クリア</source>
        <translation>Leeren</translation>
    </message>
    <message>
        <source>ﾗﾝﾁｬｰﾎﾞﾀﾝ1設定</source>
        <translation>Einstellungen der Starter-Schaltfläche 1</translation>
    </message>
    <message>
        <source>ﾗﾝﾁｬｰﾎﾞﾀﾝ2設定</source>
        <translation>Einstellungen der Starter-Schaltfläche 2</translation>
    </message>
    <message>
        <source>ﾗﾝﾁｬｰﾎﾞﾀﾝ3設定</source>
        <translation>Einstellungen der Starter-Schaltfläche 3</translation>
    </message>
    <message>
        <source>ﾗﾝﾁｬｰﾎﾞﾀﾝ4設定</source>
        <translation>Einstellungen der Starter-Schaltfläche 4</translation>
    </message>
</context>
<context>
    <name>BtnRightDlg1</name>
    <message>
        <source>ダイアログ</source>
        <translation>Dialog</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>ｷｬﾝｾﾙ</source>
        <translation>Abbruch</translation>
    </message>
    <message>
        <source>標準連動エデイタファイル名</source>
        <translation>Dateiname des Standard-Editors</translation>
    </message>
    <message>
        <source>参照</source>
        <translation>Öffnen</translation>
    </message>
    <message>
        <source>すべてのファイル(*.*)</source>
        <translation>Alle Dateien (*.*)</translation>
    </message>
    <message>
        <source>現在のﾎﾟｼﾞｼｮﾝを保存する。</source>
        <translation>Aktuelle Position speichern.</translation>
    </message>
    <message>
        <source>つねに手前に表示する。</source>
        <translation>Immer im Vordergrund anzeigen.</translation>
    </message>
</context>
<context>
    <name>Form1</name>
    <message>
        <source>ここにﾌｧｲﾙをﾄﾞﾛｯﾌﾟしてください</source>
        <translation>Bitte eine Datei hier ablegen</translation>
    </message>
    <message>
        <source>設定</source>
        <translation>Einstellungen</translation>
    </message>
    <message>
        <source>タイトルバー</source>
        <translation>Titelleiste</translation>
    </message>
    <message>
        <source>ランチャ－１設定</source>
        <translation>Einstellungen von Starter 1</translation>
    </message>
    <message>
        <source>ランチャ－２設定</source>
        <translation>Einstellungen von Starter 2</translation>
    </message>
    <message>
        <source>ランチャ－３設定</source>
        <translation>Einstellungen von Starter 3</translation>
    </message>
    <message>
        <source>ランチャ－４設定</source>
        <translation>Einstellungen von Starter 4</translation>
    </message>
    <message>
        <source>バージョン表示</source>
        <translation>Version anzeigen</translation>
    </message>
    <message>
        <source>終了</source>
        <translation>Beenden</translation>
    </message>
    <message>
        <source>各種設定</source>
        <translation>Einstellungen</translation>
    </message>
</context>
<context>
    <name>Messages</name>
    <message>
        <source>ファイル名が長すぎます（255バイトまで）</source>
        <translation>Der Dateiname ist zu lang (höchstens 255 Bytes)</translation>
    </message>
    <message>
        <source>改行を含む文字列は設定ファイルに保存できません</source>
        <translation>Ein Text mit Zeilenumbruch kann nicht in der Einstellungsdatei gespeichert werden</translation>
    </message>
    <message>
        <source>保存先のフォルダーがありません</source>
        <translation>sein Ordner existiert nicht</translation>
    </message>
    <message>
        <source>同じ名前のフォルダーがあります</source>
        <translation>an seiner Stelle steht ein Ordner gleichen Namens</translation>
    </message>
    <message>
        <source>書き込みが許可されていません</source>
        <translation>Schreiben ist nicht erlaubt</translation>
    </message>
    <message>
        <source>ディスクに空きがありません</source>
        <translation>der Datenträger ist voll</translation>
    </message>
    <message>
        <source>ほかのプログラムが保存を終えませんでした</source>
        <translation>ein anderes Programm hat das Speichern nicht beendet</translation>
    </message>
    <message>
        <source>ほかのプログラムがファイルを書き換えています</source>
        <translation>ein anderes Programm schreibt die Datei gerade neu</translation>
    </message>
    <message>
        <source>ファイルが大きすぎます</source>
        <translation>die Datei ist zu groß</translation>
    </message>
    <message>
        <source>このプログラムに許されたファイルの大きさを超えます</source>
        <translation>sie ist größer, als dieses Programm Dateien schreiben darf (eine Grenze des Prozesses, etwa ulimit -f)</translation>
    </message>
    <message>
        <source>設定を保存できませんでした：HOME も XDG_CONFIG_HOME も使えるフォルダーを示していません</source>
        <translation>Die Einstellungen konnten nicht gespeichert werden: Weder HOME noch XDG_CONFIG_HOME nennt einen nutzbaren Ordner</translation>
    </message>
    <message>
        <source>保存できない文字が含まれています</source>
        <translation>er enthält Zeichen, die nicht gespeichert werden können</translation>
    </message>
    <message>
        <source>メモリが足りません</source>
        <translation>es ist nicht genug Speicher frei</translation>
    </message>
    <message>
        <source>書き込みに失敗しました</source>
        <translation>das Schreiben ist fehlgeschlagen</translation>
    </message>
    <message>
        <source>設定を保存できませんでした：設定ファイルの場所がわかりません</source>
        <translation>Die Einstellungen konnten nicht gespeichert werden: Der Ort der Einstellungsdatei ist unbekannt</translation>
    </message>
    <message>
        <source>設定ファイル「%1」に保存できませんでした：%2</source>
        <translation>Speichern in die Einstellungsdatei „%1“ nicht möglich: %2</translation>
    </message>
    <message>
        <source>未指定のボタンです</source>
        <translation>Diese Schaltfläche ist nicht zugewiesen</translation>
    </message>
    <message>
        <source>未指定のランチャーボタンです</source>
        <translation>Diese Starter-Schaltfläche ist nicht zugewiesen</translation>
    </message>
    <message>
        <source>リストのインデックスが範囲を超えています (%1)</source>
        <translation>Listenindex außerhalb des gültigen Bereichs (%1)</translation>
    </message>
    <message>
        <source>%1。</source>
        <translation>%1.</translation>
    </message>
    <message>
        <source>&apos;%1&apos; は整数ではありません</source>
        <translation>„%1“ ist kein gültiger Ganzzahlwert</translation>
    </message>
    <message>
        <source>選ばれたファイルの名前はこのシステムの文字コードで表せないため使えません。</source>
        <translation>Der Name der gewählten Datei kann nicht verwendet werden: Der Zeichensatz dieses Systems kann ihn nicht darstellen.</translation>
    </message>
    <message>
        <source>このファイル名には使えない文字があります</source>
        <translation>Dieser Dateiname enthält Zeichen, die nicht verwendet werden können</translation>
    </message>
    <message>
        <source>NUL文字を含む文字列は設定ファイルに保存できません</source>
        <translation>Ein Text mit einem NUL-Zeichen kann nicht in der Einstellungsdatei gespeichert werden</translation>
    </message>
    <message>
        <source>拡張子「%1」の連動ｱﾌﾟﾘｹｰｼｮﾝは設定ファイルに保存できません</source>
        <translation>Die verknüpften Anwendungen der Endung „%1“ können nicht in der Einstellungsdatei gespeichert werden</translation>
    </message>
    <message>
        <source>このシステムの文字コードで表せない文字を含むため、入力できませんでした</source>
        <translation>Der Text wurde nicht übernommen: Er enthält Zeichen, die der Zeichensatz dieses Systems nicht darstellen kann</translation>
    </message>
    <message>
        <source>このシステムの文字コードで表せない文字（%1）を含むため、入力できませんでした</source>
        <translation>Der Text wurde nicht übernommen: Er enthält Zeichen, die der Zeichensatz dieses Systems nicht darstellen kann (%1)</translation>
    </message>
    <message>
        <source>デスクトップエントリ「%1」はExec行の引用符の中にフィールドコードを置いており、デスクトップエントリではこれが許されないため、ファイルを渡して起動しません</source>
        <translation>Der Desktop-Eintrag „%1“ setzt in seiner Exec-Zeile einen Feldcode in Anführungszeichen, was Desktop-Einträge nicht dürfen, daher wird er nicht mit der Datei gestartet</translation>
    </message>
</context>
</TS>
