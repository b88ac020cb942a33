<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru" sourcelanguage="ja">
<context>
    <name>AboutBox</name>
    <message>
        <source>バージョン情報</source>
        <translation>Сведения о версии</translation>
    </message>
    <message>
        <source>（試作４号）</source>
        <translation>(Прототип № 4)</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>ОК</translation>
    </message>
</context>
<context>
    <name>BtnBottomDlg</name>
    <message>
        <source>連動起動</source>
        <translation>Связанный запуск</translation>
    </message>
    <message>
        <source>エディタ起動</source>
        <translation>Запустить редактор</translation>
    </message>
    <message>
        <source>設定</source>
        <translation>⚙</translation>
    </message>
    <message>
        <source>連動ｱﾌﾟﾘｹｰｼｮﾝ1設定</source>
        <translation>Настройки связанного приложения 1</translation>
    </message>
    <message>
        <source>連動ｱﾌﾟﾘｹｰｼｮﾝ2設定</source>
        <translation>Настройки связанного приложения 2</translation>
    </message>
    <message>
        <source>連動ｱﾌﾟﾘｹｰｼｮﾝ3設定</source>
        <translation>Настройки связанного приложения 3</translation>
    </message>
    <message>
        <source>中止</source>
        <translation>Стоп</translation>
    </message>
    <message>
        <source>標準関連ｱﾌﾟﾘｹｰｼｮﾝ</source>
        <translation>Связанное приложение</translation>
    </message>
    <message>
        <source>未指定</source>
        <translation>Не назначено</translation>
    </message>
</context>
<context>
    <name>BtnRightDlg</name>
    <message>
        <source>連動ｱﾌﾟﾘｹｰｼｮﾝ設定</source>
        <translation>Настройки связанного приложения</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>ОК</translation>
    </message>
    <message>
        <source>ｷｬﾝｾﾙ</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>タイトル &#x3000;：</source>
        <translation>Название:</translation>
    </message>
    <message>
        <source>起動ﾌｧｲﾙ名：</source>
        <translation>Программа:</translation>
    </message>
    <message>
        <source>参照</source>
        <translation>Обзор</translation>
    </message>
    <message>
        <source>すべてのファイル(*.*)</source>
        <translation>Все файлы (*.*)</translation>
    </message>
    <message>
        <source>クリア</source>
        <translation>Очистить</translation>
    </message>
    <message>
        <source>ﾗﾝﾁｬｰﾎﾞﾀﾝ1設定</source>
        <translation>Настройки кнопки запуска 1</translation>
    </message>
    <message>
        <source>ﾗﾝﾁｬｰﾎﾞﾀﾝ2設定</source>
        <translation>Настройки кнопки запуска 2</translation>
    </message>
    <message>
        <source>ﾗﾝﾁｬｰﾎﾞﾀﾝ3設定</source>
        <translation>Настройки кнопки запуска 3</translation>
    </message>
    <message>
        <source>ﾗﾝﾁｬｰﾎﾞﾀﾝ4設定</source>
        <translation>Настройки кнопки запуска 4</translation>
    </message>
</context>
<context>
    <name>BtnRightDlg1</name>
    <message>
        <source>ダイアログ</source>
        <translation>Диалог</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>ОК</translation>
    </message>
    <message>
        <source>ｷｬﾝｾﾙ</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>標準連動エデイタファイル名</source>
        <translation>Файл редактора по умолчанию</translation>
    </message>
    <message>
        <source>参照</source>
        <translation>Обзор</translation>
    </message>
    <message>
        <source>すべてのファイル(*.*)</source>
        <translation>Все файлы (*.*)</translation>
    </message>
    <message>
        <source>現在のﾎﾟｼﾞｼｮﾝを保存する。</source>
        <translation>Сохранить текущее положение.</translation>
    </message>
    <message>
        <source>つねに手前に表示する。</source>
        <translation>Всегда поверх других окон.</translation>
    </message>
</context>
<context>
    <name>Form1</name>
    <message>
        <source>ここにﾌｧｲﾙをﾄﾞﾛｯﾌﾟしてください</source>
        <translation>Перетащите сюда файл</translation>
    </message>
    <message>
        <source>設定</source>
        <translation>Настройки</translation>
    </message>
    <message>
        <source>タイトルバー</source>
        <translation>Заголовок окна</translation>
    </message>
    <message>
        <source>ランチャ－１設定</source>
        <translation>Настройки кнопки запуска 1</translation>
    </message>
    <message>
        <source>ランチャ－２設定</source>
        <translation>Настройки кнопки запуска 2</translation>
    </message>
    <message>
        <source>ランチャ－３設定</source>
        <translation>Настройки кнопки запуска 3</translation>
    </message>
    <message>
        <source>ランチャ－４設定</source>
        <translation>Настройки кнопки запуска 4</translation>
    </message>
    <message>
        <source>バージョン表示</source>
        <translation>Показать версию</translation>
    </message>
    <message>
        <source>終了</source>
        <translation>Выход</translation>
    </message>
    <message>
        <source>各種設定</source>
        <translation>Настройки</translation>
    </message>
</context>
<context>
    <name>Messages</name>
    <message>
        <source>ファイル名が長すぎます（255バイトまで）</source>
        <translation>Слишком длинное имя файла (не более 255 байт)</translation>
    </message>
    <message>
        <source>改行を含む文字列は設定ファイルに保存できません</source>
        <translation>Текст с переводом строки нельзя сохранить в файле настроек</translation>
    </message>
    <message>
        <source>保存先のフォルダーがありません</source>
        <translation>его папка не существует</translation>
    </message>
    <message>
        <source>同じ名前のフォルダーがあります</source>
        <translation>на его месте папка с тем же именем</translation>
    </message>
    <message>
        <source>書き込みが許可されていません</source>
        <translation>запись запрещена</translation>
    </message>
    <message>
        <source>ディスクに空きがありません</source>
        <translation>диск заполнен</translation>
    </message>
    <message>
        <source>ほかのプログラムが保存を終えませんでした</source>
        <translation>другая программа не завершила сохранение</translation>
    </message>
    <message>
        <source>ほかのプログラムがファイルを書き換えています</source>
        <translation>другая программа перезаписывает файл</translation>
    </message>
    <message>
        <source>ファイルが大きすぎます</source>
        <translation>файл слишком большой</translation>
    </message>
    <message>
        <source>このプログラムに許されたファイルの大きさを超えます</source>
        <translation>он больше, чем этой программе разрешено записывать (ограничение процесса, например ulimit -f)</translation>
    </message>
    <message>
        <source>設定を保存できませんでした：HOME も XDG_CONFIG_HOME も使えるフォルダーを示していません</source>
        <translation>Не удалось сохранить настройки: ни HOME, ни XDG_CONFIG_HOME не указывают на пригодную папку</translation>
    </message>
    <message>
        <source>保存できない文字が含まれています</source>
        <translation>он содержит символы, которые нельзя сохранить</translation>
    </message>
    <message>
        <source>メモリが足りません</source>
        <translation>недостаточно памяти</translation>
    </message>
    <message>
        <source>書き込みに失敗しました</source>
        <translation>запись не удалась</translation>
    </message>
    <message>
        <source>設定を保存できませんでした：設定ファイルの場所がわかりません</source>
        <translation>Не удалось сохранить настройки: неизвестно, где находится файл настроек</translation>
    </message>
    <message>
        <source>設定ファイル「%1」に保存できませんでした：%2</source>
        <translation>Не удалось сохранить в файл настроек «%1»: %2</translation>
    </message>
    <message>
        <source>未指定のボタンです</source>
        <translation>Эта кнопка не назначена</translation>
    </message>
    <message>
        <source>未指定のランチャーボタンです</source>
        <translation>Эта кнопка запуска не назначена</translation>
    </message>
    <message>
        <source>リストのインデックスが範囲を超えています (%1)</source>
        <translation>Индекс списка вне допустимого диапазона (%1)</translation>
    </message>
    <message>
        <source>%1。</source>
        <translation>%1.</translation>
    </message>
    <message>
        <source>&apos;%1&apos; は整数ではありません</source>
        <translation>«%1» не является целым числом</translation>
    </message>
    <message>
        <source>選ばれたファイルの名前はこのシステムの文字コードで表せないため使えません。</source>
        <translation>Имя выбранного файла нельзя использовать: набор символов этой системы не может его представить.</translation>
    </message>
    <message>
        <source>このファイル名には使えない文字があります</source>
        <translation>Это имя файла содержит недопустимые символы</translation>
    </message>
    <message>
        <source>NUL文字を含む文字列は設定ファイルに保存できません</source>
        <translation>Текст с символом NUL нельзя сохранить в файле настроек</translation>
    </message>
    <message>
        <source>拡張子「%1」の連動ｱﾌﾟﾘｹｰｼｮﾝは設定ファイルに保存できません</source>
        <translation>Связанные приложения расширения «%1» нельзя сохранить в файле настроек</translation>
    </message>
    <message>
        <source>このシステムの文字コードで表せない文字を含むため、入力できませんでした</source>
        <translation>Текст не введён: он содержит символы, которые набор символов этой системы не может представить</translation>
    </message>
    <message>
        <source>このシステムの文字コードで表せない文字（%1）を含むため、入力できませんでした</source>
        <translation>Текст не введён: он содержит символы, которые набор символов этой системы не может представить (%1)</translation>
    </message>
    <message>
        <source>デスクトップエントリ「%1」はExec行の引用符の中にフィールドコードを置いており、デスクトップエントリではこれが許されないため、ファイルを渡して起動しません</source>
        <translation>Файл .desktop «%1» ставит код поля внутри кавычек в строке Exec, чего файлам .desktop делать нельзя, поэтому он не запускается с файлом</translation>
    </message>
</context>
</TS>
