<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr" sourcelanguage="ja">
<context>
    <name>AboutBox</name>
    <message>
        <source>バージョン情報</source>
        <translation>Informations de version</translation>
    </message>
    <message>
        <source>（試作４号）</source>
        <translation>(Prototype nº 4)</translation>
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
        <translation>Lancement lié</translation>
    </message>
    <message>
        <source>エディタ起動</source>
        <translation>Lancer l&apos;éditeur</translation>
    </message>
    <message>
        <source>設定</source>
        <translation>⚙</translation>
    </message>
    <message>
        <source>連動ｱﾌﾟﾘｹｰｼｮﾝ1設定</source>
        <translation>Paramètres de l&apos;application liée 1</translation>
    </message>
    <message>
        <source>連動ｱﾌﾟﾘｹｰｼｮﾝ2設定</source>
        <translation>Paramètres de l&apos;application liée 2</translation>
    </message>
    <message>
        <source>連動ｱﾌﾟﾘｹｰｼｮﾝ3設定</source>
        <translation>Paramètres de l&apos;application liée 3</translation>
    </message>
    <message>
        <source>中止</source>
        <translation>Arrêt</translation>
    </message>
    <message>
        <source>標準関連ｱﾌﾟﾘｹｰｼｮﾝ</source>
        <translation>Application par défaut</translation>
    </message>
    <message>
        <source>未指定</source>
        <translation>Non attribué</translation>
    </message>
</context>
<context>
    <name>BtnRightDlg</name>
    <message>
        <source>連動ｱﾌﾟﾘｹｰｼｮﾝ設定</source>
        <translation>Paramètres de l&apos;application liée</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>ｷｬﾝｾﾙ</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>タイトル &#x3000;：</source>
        <translation>Titre :</translation>
    </message>
    <message>
        <source>起動ﾌｧｲﾙ名：</source>
        <translation>Programme :</translation>
    </message>
    <message>
        <source>参照</source>
        <translation>Choisir</translation>
    </message>
    <message>
        <source>すべてのファイル(*.*)</source>
        <translation>Tous les fichiers (*.*)</translation>
    </message>
    <message>
        <source>クリア</source>
        <translation>Effacer</translation>
    </message>
    <message>
        <source>ﾗﾝﾁｬｰﾎﾞﾀﾝ1設定</source>
        <translation>Paramètres du bouton de lancement 1</translation>
    </message>
    <message>
        <source>ﾗﾝﾁｬｰﾎﾞﾀﾝ2設定</source>
        <translation>Paramètres du bouton de lancement 2</translation>
    </message>
    <message>
        <source>ﾗﾝﾁｬｰﾎﾞﾀﾝ3設定</source>
        <translation>Paramètres du bouton de lancement 3</translation>
    </message>
    <message>
        <source>ﾗﾝﾁｬｰﾎﾞﾀﾝ4設定</source>
        <translation>Paramètres du bouton de lancement 4</translation>
    </message>
</context>
<context>
    <name>BtnRightDlg1</name>
    <message>
        <source>ダイアログ</source>
        <translation>Dialogue</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>ｷｬﾝｾﾙ</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>標準連動エデイタファイル名</source>
        <translation>Fichier de l&apos;éditeur par défaut</translation>
    </message>
    <message>
        <source>参照</source>
        <translation>Choisir</translation>
    </message>
    <message>
        <source>すべてのファイル(*.*)</source>
        <translation>Tous les fichiers (*.*)</translation>
    </message>
    <message>
        <source>現在のﾎﾟｼﾞｼｮﾝを保存する。</source>
        <translation>Enregistrer la position actuelle.</translation>
    </message>
    <message>
        <source>つねに手前に表示する。</source>
        <translation>Toujours au premier plan.</translation>
    </message>
</context>
<context>
    <name>Form1</name>
    <message>
        <source>ここにﾌｧｲﾙをﾄﾞﾛｯﾌﾟしてください</source>
        <translation>Déposez un fichier ici</translation>
    </message>
    <message>
        <source>設定</source>
        <translation>Paramètres</translation>
    </message>
    <message>
        <source>タイトルバー</source>
        <translation>Barre de titre</translation>
    </message>
    <message>
        <source>ランチャ－１設定</source>
        <translation>Paramètres du lanceur 1</translation>
    </message>
    <message>
        <source>ランチャ－２設定</source>
        <translation>Paramètres du lanceur 2</translation>
    </message>
    <message>
        <source>ランチャ－３設定</source>
        <translation>Paramètres du lanceur 3</translation>
    </message>
    <message>
        <source>ランチャ－４設定</source>
        <translation>Paramètres du lanceur 4</translation>
    </message>
    <message>
        <source>バージョン表示</source>
        <translation>Afficher la version</translation>
    </message>
    <message>
        <source>終了</source>
        <translation>Quitter</translation>
    </message>
    <message>
        <source>各種設定</source>
        <translation>Paramètres</translation>
    </message>
</context>
<context>
    <name>Messages</name>
    <message>
        <source>ファイル名が長すぎます（255バイトまで）</source>
        <translation>Le nom de fichier est trop long (255 octets au plus)</translation>
    </message>
    <message>
        <source>改行を含む文字列は設定ファイルに保存できません</source>
        <translation>Un texte contenant un saut de ligne ne peut pas être enregistré dans le fichier de paramètres</translation>
    </message>
    <message>
        <source>保存先のフォルダーがありません</source>
        <translation>son dossier n’existe pas</translation>
    </message>
    <message>
        <source>同じ名前のフォルダーがあります</source>
        <translation>un dossier du même nom occupe sa place</translation>
    </message>
    <message>
        <source>書き込みが許可されていません</source>
        <translation>l’écriture n’est pas autorisée</translation>
    </message>
    <message>
        <source>ディスクに空きがありません</source>
        <translation>le disque est plein</translation>
    </message>
    <message>
        <source>ほかのプログラムが保存を終えませんでした</source>
        <translation>un autre programme n’a pas fini de l’enregistrer</translation>
    </message>
    <message>
        <source>ほかのプログラムがファイルを書き換えています</source>
        <translation>un autre programme est en train de réécrire le fichier</translation>
    </message>
    <message>
        <source>ファイルが大きすぎます</source>
        <translation>le fichier est trop volumineux</translation>
    </message>
    <message>
        <source>このプログラムに許されたファイルの大きさを超えます</source>
        <translation>il dépasse la taille de fichier que ce programme peut écrire (une limite du processus, comme ulimit -f)</translation>
    </message>
    <message>
        <source>設定を保存できませんでした：HOME も XDG_CONFIG_HOME も使えるフォルダーを示していません</source>
        <translation>Les paramètres n’ont pas pu être enregistrés : ni HOME ni XDG_CONFIG_HOME n’indiquent un dossier utilisable</translation>
    </message>
    <message>
        <source>保存できない文字が含まれています</source>
        <translation>il contient des caractères qui ne peuvent pas être enregistrés</translation>
    </message>
    <message>
        <source>メモリが足りません</source>
        <translation>la mémoire est insuffisante</translation>
    </message>
    <message>
        <source>書き込みに失敗しました</source>
        <translation>l’écriture a échoué</translation>
    </message>
    <message>
        <source>設定を保存できませんでした：設定ファイルの場所がわかりません</source>
        <translation>Les paramètres n’ont pas pu être enregistrés : l’emplacement du fichier de paramètres est inconnu</translation>
    </message>
    <message>
        <source>設定ファイル「%1」に保存できませんでした：%2</source>
        <translation>Impossible d’enregistrer dans le fichier de paramètres « %1 » : %2</translation>
    </message>
    <message>
        <source>未指定のボタンです</source>
        <translation>Ce bouton n’est pas attribué</translation>
    </message>
    <message>
        <source>未指定のランチャーボタンです</source>
        <translation>Ce bouton de lancement n’est pas attribué</translation>
    </message>
    <message>
        <source>リストのインデックスが範囲を超えています (%1)</source>
        <translation>Indice de liste hors limites (%1)</translation>
    </message>
    <message>
        <source>%1。</source>
        <translation>%1.</translation>
    </message>
    <message>
        <source>&apos;%1&apos; は整数ではありません</source>
        <translation>« %1 » n’est pas un nombre entier valide</translation>
    </message>
    <message>
        <source>選ばれたファイルの名前はこのシステムの文字コードで表せないため使えません。</source>
        <translation>Le nom du fichier choisi ne peut pas être utilisé : le jeu de caractères de ce système ne peut pas le représenter.</translation>
    </message>
    <message>
        <source>このファイル名には使えない文字があります</source>
        <translation>Ce nom de fichier contient des caractères inutilisables</translation>
    </message>
    <message>
        <source>NUL文字を含む文字列は設定ファイルに保存できません</source>
        <translation>Un texte contenant un caractère NUL ne peut pas être enregistré dans le fichier de paramètres</translation>
    </message>
    <message>
        <source>拡張子「%1」の連動ｱﾌﾟﾘｹｰｼｮﾝは設定ファイルに保存できません</source>
        <translation>Les applications liées de l’extension « %1 » ne peuvent pas être enregistrées dans le fichier de paramètres</translation>
    </message>
    <message>
        <source>このシステムの文字コードで表せない文字を含むため、入力できませんでした</source>
        <translation>Le texte n’a pas été saisi : il contient des caractères que le jeu de caractères de ce système ne peut pas représenter</translation>
    </message>
    <message>
        <source>このシステムの文字コードで表せない文字（%1）を含むため、入力できませんでした</source>
        <translation>Le texte n’a pas été saisi : il contient des caractères que le jeu de caractères de ce système ne peut pas représenter (%1)</translation>
    </message>
    <message>
        <source>デスクトップエントリ「%1」はExec行の引用符の中にフィールドコードを置いており、デスクトップエントリではこれが許されないため、ファイルを渡して起動しません</source>
        <translation>L’entrée de bureau « %1 » place un code de champ entre guillemets dans sa ligne Exec, ce que les entrées de bureau ne doivent pas faire, elle n’est donc pas lancée avec le fichier</translation>
    </message>
</context>
</TS>
