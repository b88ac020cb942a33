<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="pt_BR" sourcelanguage="ja">
<context>
    <name>AboutBox</name>
    <message>
        <source>バージョン情報</source>
        <translation>Informações da versão</translation>
    </message>
    <message>
        <source>（試作４号）</source>
        <translation>(Protótipo nº 4)</translation>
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
        <translation>Início vinculado</translation>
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
        <translation>Configurações do aplicativo vinculado 1</translation>
    </message>
    <message>
        <source>連動ｱﾌﾟﾘｹｰｼｮﾝ2設定</source>
        <translation>Configurações do aplicativo vinculado 2</translation>
    </message>
    <message>
        <source>連動ｱﾌﾟﾘｹｰｼｮﾝ3設定</source>
        <translation>Configurações do aplicativo vinculado 3</translation>
    </message>
    <message>
        <source>中止</source>
        <translation>Parar</translation>
    </message>
    <message>
        <source>標準関連ｱﾌﾟﾘｹｰｼｮﾝ</source>
        <translation>Aplicativo padrão</translation>
    </message>
    <message>
        <source>未指定</source>
        <translation>Não atribuído</translation>
    </message>
</context>
<context>
    <name>BtnRightDlg</name>
    <message>
        <source>連動ｱﾌﾟﾘｹｰｼｮﾝ設定</source>
        <translation>Configurações do aplicativo vinculado</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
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
        <translation>Todos os arquivos (*.*)</translation>
    </message>
    <message>
        <source>クリア</source>
        <translation>Limpar</translation>
    </message>
    <message>
        <source>ﾗﾝﾁｬｰﾎﾞﾀﾝ1設定</source>
        <translation>Configurações do botão lançador 1</translation>
    </message>
    <message>
        <source>ﾗﾝﾁｬｰﾎﾞﾀﾝ2設定</source>
        <translation>Configurações do botão lançador 2</translation>
    </message>
    <message>
        <source>ﾗﾝﾁｬｰﾎﾞﾀﾝ3設定</source>
        <translation>Configurações do botão lançador 3</translation>
    </message>
    <message>
        <source>ﾗﾝﾁｬｰﾎﾞﾀﾝ4設定</source>
        <translation>Configurações do botão lançador 4</translation>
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
        <translation>OK</translation>
    </message>
    <message>
        <source>ｷｬﾝｾﾙ</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>標準連動エデイタファイル名</source>
        <translation>Arquivo do editor padrão</translation>
    </message>
    <message>
        <source>参照</source>
        <translation>Buscar</translation>
    </message>
    <message>
        <source>すべてのファイル(*.*)</source>
        <translation>Todos os arquivos (*.*)</translation>
    </message>
    <message>
        <source>現在のﾎﾟｼﾞｼｮﾝを保存する。</source>
        <translation>Salvar a posição atual.</translation>
    </message>
    <message>
        <source>つねに手前に表示する。</source>
        <translation>Sempre mostrar na frente.</translation>
    </message>
</context>
<context>
    <name>Form1</name>
    <message>
        <source>ここにﾌｧｲﾙをﾄﾞﾛｯﾌﾟしてください</source>
        <translation>Solte um arquivo aqui</translation>
    </message>
    <message>
        <source>設定</source>
        <translation>Configurações</translation>
    </message>
    <message>
        <source>タイトルバー</source>
        <translation>Barra de título</translation>
    </message>
    <message>
        <source>ランチャ－１設定</source>
        <translation>Configurações do lançador 1</translation>
    </message>
    <message>
        <source>ランチャ－２設定</source>
        <translation>Configurações do lançador 2</translation>
    </message>
    <message>
        <source>ランチャ－３設定</source>
        <translation>Configurações do lançador 3</translation>
    </message>
    <message>
        <source>ランチャ－４設定</source>
        <translation>Configurações do lançador 4</translation>
    </message>
    <message>
        <source>バージョン表示</source>
        <translation>Mostrar versão</translation>
    </message>
    <message>
        <source>終了</source>
        <translation>Sair</translation>
    </message>
    <message>
        <source>各種設定</source>
        <translation>Configurações</translation>
    </message>
</context>
<context>
    <name>Messages</name>
    <message>
        <source>ファイル名が長すぎます（255バイトまで）</source>
        <translation>O nome do arquivo é longo demais (no máximo 255 bytes)</translation>
    </message>
    <message>
        <source>改行を含む文字列は設定ファイルに保存できません</source>
        <translation>Um texto com quebra de linha não pode ser salvo no arquivo de configurações</translation>
    </message>
    <message>
        <source>保存先のフォルダーがありません</source>
        <translation>a pasta dele não existe</translation>
    </message>
    <message>
        <source>同じ名前のフォルダーがあります</source>
        <translation>há uma pasta com o mesmo nome no lugar dele</translation>
    </message>
    <message>
        <source>書き込みが許可されていません</source>
        <translation>a gravação não é permitida</translation>
    </message>
    <message>
        <source>ディスクに空きがありません</source>
        <translation>o disco está cheio</translation>
    </message>
    <message>
        <source>ほかのプログラムが保存を終えませんでした</source>
        <translation>outro programa não terminou de salvá-lo</translation>
    </message>
    <message>
        <source>ほかのプログラムがファイルを書き換えています</source>
        <translation>outro programa está regravando o arquivo</translation>
    </message>
    <message>
        <source>ファイルが大きすぎます</source>
        <translation>o arquivo é grande demais</translation>
    </message>
    <message>
        <source>このプログラムに許されたファイルの大きさを超えます</source>
        <translation>ultrapassa o tamanho de arquivo que este programa pode gravar (um limite do processo, como ulimit -f)</translation>
    </message>
    <message>
        <source>設定を保存できませんでした：HOME も XDG_CONFIG_HOME も使えるフォルダーを示していません</source>
        <translation>Não foi possível salvar as configurações: nem HOME nem XDG_CONFIG_HOME indicam uma pasta utilizável</translation>
    </message>
    <message>
        <source>保存できない文字が含まれています</source>
        <translation>ele contém caracteres que não podem ser salvos</translation>
    </message>
    <message>
        <source>メモリが足りません</source>
        <translation>não há memória suficiente</translation>
    </message>
    <message>
        <source>書き込みに失敗しました</source>
        <translation>a gravação falhou</translation>
    </message>
    <message>
        <source>設定を保存できませんでした：設定ファイルの場所がわかりません</source>
        <translation>Não foi possível salvar as configurações: o local do arquivo de configurações é desconhecido</translation>
    </message>
    <message>
        <source>設定ファイル「%1」に保存できませんでした：%2</source>
        <translation>Não foi possível salvar no arquivo de configurações “%1”: %2</translation>
    </message>
    <message>
        <source>未指定のボタンです</source>
        <translation>Este botão não está atribuído</translation>
    </message>
    <message>
        <source>未指定のランチャーボタンです</source>
        <translation>Este botão lançador não está atribuído</translation>
    </message>
    <message>
        <source>リストのインデックスが範囲を超えています (%1)</source>
        <translation>Índice da lista fora dos limites (%1)</translation>
    </message>
    <message>
        <source>%1。</source>
        <translation>%1.</translation>
    </message>
    <message>
        <source>&apos;%1&apos; は整数ではありません</source>
        <translation>&apos;%1&apos; não é um valor inteiro válido</translation>
    </message>
    <message>
        <source>選ばれたファイルの名前はこのシステムの文字コードで表せないため使えません。</source>
        <translation>O nome do arquivo escolhido não pode ser usado: o conjunto de caracteres deste sistema não consegue representá-lo.</translation>
    </message>
    <message>
        <source>このファイル名には使えない文字があります</source>
        <translation>Este nome de arquivo contém caracteres que não podem ser usados</translation>
    </message>
    <message>
        <source>NUL文字を含む文字列は設定ファイルに保存できません</source>
        <translation>Um texto com um caractere NUL não pode ser salvo no arquivo de configurações</translation>
    </message>
    <message>
        <source>拡張子「%1」の連動ｱﾌﾟﾘｹｰｼｮﾝは設定ファイルに保存できません</source>
        <translation>Os aplicativos vinculados da extensão “%1” não podem ser salvos no arquivo de configurações</translation>
    </message>
    <message>
        <source>このシステムの文字コードで表せない文字を含むため、入力できませんでした</source>
        <translation>O texto não foi inserido: ele contém caracteres que o conjunto de caracteres deste sistema não consegue representar</translation>
    </message>
    <message>
        <source>このシステムの文字コードで表せない文字（%1）を含むため、入力できませんでした</source>
        <translation>O texto não foi inserido: ele contém caracteres que o conjunto de caracteres deste sistema não consegue representar (%1)</translation>
    </message>
    <message>
        <source>デスクトップエントリ「%1」はExec行の引用符の中にフィールドコードを置いており、デスクトップエントリではこれが許されないため、ファイルを渡して起動しません</source>
        <translation>A entrada de área de trabalho “%1” coloca um código de campo entre aspas na sua linha Exec, o que entradas de área de trabalho não podem fazer, por isso ela não é iniciada com o arquivo</translation>
    </message>
</context>
</TS>
