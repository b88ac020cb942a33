<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es" sourcelanguage="ja">
<context>
    <name>AboutBox</name>
    <message>
        <source>バージョン情報</source>
        <translation>Información de versión</translation>
    </message>
    <message>
        <source>（試作４号）</source>
        <translation>(Prototipo n.º 4)</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>Aceptar</translation>
    </message>
</context>
<context>
    <name>BtnBottomDlg</name>
    <message>
        <source>連動起動</source>
        <translation>Inicio vinculado</translation>
    </message>
    <message>
        <source>エディタ起動</source>
        <translation>Iniciar editor</translation>
    </message>
    <message>
        <source>設定</source>
        <translation>⚙</translation>
    </message>
    <message>
        <source>連動ｱﾌﾟﾘｹｰｼｮﾝ1設定</source>
        <translation>Configuración de la aplicación vinculada 1</translation>
    </message>
    <message>
        <source>連動ｱﾌﾟﾘｹｰｼｮﾝ2設定</source>
        <translation>Configuración de la aplicación vinculada 2</translation>
    </message>
    <message>
        <source>連動ｱﾌﾟﾘｹｰｼｮﾝ3設定</source>
        <translation>Configuración de la aplicación vinculada 3</translation>
    </message>
    <message>
        <source>中止</source>
        <translation>Parar</translation>
    </message>
    <message>
        <source>標準関連ｱﾌﾟﾘｹｰｼｮﾝ</source>
        <translation>Aplicación asociada</translation>
    </message>
    <message>
        <source>未指定</source>
        <translation>Sin asignar</translation>
    </message>
</context>
<context>
    <name>BtnRightDlg</name>
    <message>
        <source>連動ｱﾌﾟﾘｹｰｼｮﾝ設定</source>
        <translation>Configuración de la aplicación vinculada</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>Aceptar</translation>
    </message>
    <message>
        <source>ｷｬﾝｾﾙ</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>タイトル &#x3000;：</source>
        <translation>Título:</translation>
    </message>
    <message>
        <source>起動ﾌｧｲﾙ名：</source>
        <translation>Programa:</translation>
    </message>
    <message>
        <source>参照</source>
        <translation>Buscar</translation>
    </message>
    <message>
        <source>すべてのファイル(*.*)</source>
        <translation>Todos los archivos (*.*)</translation>
    </message>
    <message>
        <source>クリア</source>
        <translation>Limpiar</translation>
    </message>
    <message>
        <source>ﾗﾝﾁｬｰﾎﾞﾀﾝ1設定</source>
        <translation>Configuración del botón lanzador 1</translation>
    </message>
    <message>
        <source>ﾗﾝﾁｬｰﾎﾞﾀﾝ2設定</source>
        <translation>Configuración del botón lanzador 2</translation>
    </message>
    <message>
        <source>ﾗﾝﾁｬｰﾎﾞﾀﾝ3設定</source>
        <translation>Configuración del botón lanzador 3</translation>
    </message>
    <message>
        <source>ﾗﾝﾁｬｰﾎﾞﾀﾝ4設定</source>
        <translation>Configuración del botón lanzador 4</translation>
    </message>
</context>
<context>
    <name>BtnRightDlg1</name>
    <message>
        <source>ダイアログ</source>
        <translation>Diálogo</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>Aceptar</translation>
    </message>
    <message>
        <source>ｷｬﾝｾﾙ</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>標準連動エデイタファイル名</source>
        <translation>Archivo del editor estándar</translation>
    </message>
    <message>
        <source>参照</source>
        <translation>Buscar</translation>
    </message>
    <message>
        <source>すべてのファイル(*.*)</source>
        <translation>Todos los archivos (*.*)</translation>
    </message>
    <message>
        <source>現在のﾎﾟｼﾞｼｮﾝを保存する。</source>
        <translation>Guardar la posición actual.</translation>
    </message>
    <message>
        <source>つねに手前に表示する。</source>
        <translation>Mostrar siempre delante.</translation>
    </message>
</context>
<context>
    <name>Form1</name>
    <message>
        <source>ここにﾌｧｲﾙをﾄﾞﾛｯﾌﾟしてください</source>
        <translation>Suelte un archivo aquí</translation>
    </message>
    <message>
        <source>設定</source>
        <translation>Configuración</translation>
    </message>
    <message>
        <source>タイトルバー</source>
        <translation>Barra de título</translation>
    </message>
    <message>
        <source>ランチャ－１設定</source>
        <translation>Configuración del lanzador 1</translation>
    </message>
    <message>
        <source>ランチャ－２設定</source>
        <translation>Configuración del lanzador 2</translation>
    </message>
    <message>
        <source>ランチャ－３設定</source>
        <translation>Configuración del lanzador 3</translation>
    </message>
    <message>
        <source>ランチャ－４設定</source>
        <translation>Configuración del lanzador 4</translation>
    </message>
    <message>
        <source>バージョン表示</source>
        <translation>Mostrar versión</translation>
    </message>
    <message>
        <source>終了</source>
        <translation>Salir</translation>
    </message>
    <message>
        <source>各種設定</source>
        <translation>Configuración</translation>
    </message>
</context>
<context>
    <name>Messages</name>
    <message>
        <source>ファイル名が長すぎます（255バイトまで）</source>
        <translation>El nombre de archivo es demasiado largo (255 bytes como máximo)</translation>
    </message>
    <message>
        <source>改行を含む文字列は設定ファイルに保存できません</source>
        <translation>Un texto con un salto de línea no se puede guardar en el archivo de configuración</translation>
    </message>
    <message>
        <source>保存先のフォルダーがありません</source>
        <translation>su carpeta no existe</translation>
    </message>
    <message>
        <source>同じ名前のフォルダーがあります</source>
        <translation>hay una carpeta con el mismo nombre en su lugar</translation>
    </message>
    <message>
        <source>書き込みが許可されていません</source>
        <translation>no se permite escribir en él</translation>
    </message>
    <message>
        <source>ディスクに空きがありません</source>
        <translation>el disco está lleno</translation>
    </message>
    <message>
        <source>ほかのプログラムが保存を終えませんでした</source>
        <translation>otro programa no terminó de guardarlo</translation>
    </message>
    <message>
        <source>ほかのプログラムがファイルを書き換えています</source>
        <translation>otro programa está reescribiendo el archivo</translation>
    </message>
    <message>
        <source>ファイルが大きすぎます</source>
        <translation>el archivo es demasiado grande</translation>
    </message>
    <message>
        <source>このプログラムに許されたファイルの大きさを超えます</source>
        <translation>supera el tamaño de archivo que este programa puede escribir (un límite del proceso, como ulimit -f)</translation>
    </message>
    <message>
        <source>設定を保存できませんでした：HOME も XDG_CONFIG_HOME も使えるフォルダーを示していません</source>
        <translation>No se pudo guardar la configuración: ni HOME ni XDG_CONFIG_HOME indican una carpeta utilizable</translation>
    </message>
    <message>
        <source>保存できない文字が含まれています</source>
        <translation>contiene caracteres que no se pueden guardar</translation>
    </message>
    <message>
        <source>メモリが足りません</source>
        <translation>no hay memoria suficiente</translation>
    </message>
    <message>
        <source>書き込みに失敗しました</source>
        <translation>la escritura falló</translation>
    </message>
    <message>
        <source>設定を保存できませんでした：設定ファイルの場所がわかりません</source>
        <translation>No se pudo guardar la configuración: no se conoce la ubicación del archivo de configuración</translation>
    </message>
    <message>
        <source>設定ファイル「%1」に保存できませんでした：%2</source>
        <translation>No se pudo guardar en el archivo de configuración «%1»: %2</translation>
    </message>
    <message>
        <source>未指定のボタンです</source>
        <translation>Este botón no está asignado</translation>
    </message>
    <message>
        <source>未指定のランチャーボタンです</source>
        <translation>Este botón lanzador no está asignado</translation>
    </message>
    <message>
        <source>リストのインデックスが範囲を超えています (%1)</source>
        <translation>Índice de lista fuera de los límites (%1)</translation>
    </message>
    <message>
        <source>%1。</source>
        <translation>%1.</translation>
    </message>
    <message>
        <source>&apos;%1&apos; は整数ではありません</source>
        <translation>&apos;%1&apos; no es un valor entero válido</translation>
    </message>
    <message>
        <source>選ばれたファイルの名前はこのシステムの文字コードで表せないため使えません。</source>
        <translation>No se puede usar el nombre del archivo elegido: el juego de caracteres de este sistema no puede representarlo.</translation>
    </message>
    <message>
        <source>このファイル名には使えない文字があります</source>
        <translation>Este nombre de archivo contiene caracteres que no se pueden usar</translation>
    </message>
    <message>
        <source>NUL文字を含む文字列は設定ファイルに保存できません</source>
        <translation>Un texto con un carácter NUL no se puede guardar en el archivo de configuración</translation>
    </message>
    <message>
        <source>拡張子「%1」の連動ｱﾌﾟﾘｹｰｼｮﾝは設定ファイルに保存できません</source>
        <translation>Las aplicaciones vinculadas de la extensión «%1» no se pueden guardar en el archivo de configuración</translation>
    </message>
    <message>
        <source>このシステムの文字コードで表せない文字を含むため、入力できませんでした</source>
        <translation>El texto no se introdujo: contiene caracteres que el juego de caracteres de este sistema no puede representar</translation>
    </message>
    <message>
        <source>このシステムの文字コードで表せない文字（%1）を含むため、入力できませんでした</source>
        <translation>El texto no se introdujo: contiene caracteres que el juego de caracteres de este sistema no puede representar (%1)</translation>
    </message>
    <message>
        <source>デスクトップエントリ「%1」はExec行の引用符の中にフィールドコードを置いており、デスクトップエントリではこれが許されないため、ファイルを渡して起動しません</source>
        <translation>La entrada de escritorio «%1» pone un código de campo entre comillas en su línea Exec, algo que las entradas de escritorio no deben hacer, así que no se inicia con el archivo</translation>
    </message>
</context>
</TS>
