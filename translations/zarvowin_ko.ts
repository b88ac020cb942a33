<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ko" sourcelanguage="ja">
<context>
    <name>AboutBox</name>
    <message>
        <source>バージョン情報</source>
        <translation>버전 정보</translation>
    </message>
    <message>
        <source>（試作４号）</source>
        <translation>(시제품 4호)</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>확인</translation>
    </message>
</context>
<context>
    <name>BtnBottomDlg</name>
    <message>
        <source>連動起動</source>
        <translation>연동 실행</translation>
    </message>
    <message>
        <source>エディタ起動</source>
        <translation>편집기 실행</translation>
    </message>
    <message>
        <source>設定</source>
        <translation>설정</translation>
    </message>
    <message>
        <source>連動ｱﾌﾟﾘｹｰｼｮﾝ1設定</source>
        <translation>연동 응용 프로그램 1 설정</translation>
    </message>
    <message>
        <source>連動ｱﾌﾟﾘｹｰｼｮﾝ2設定</source>
        <translation>연동 응용 프로그램 2 설정</translation>
    </message>
    <message>
        <source>連動ｱﾌﾟﾘｹｰｼｮﾝ3設定</source>
        <translation>연동 응용 프로그램 3 설정</translation>
    </message>
    <message>
        <source>中止</source>
        <translation>중지</translation>
    </message>
    <message>
        <source>標準関連ｱﾌﾟﾘｹｰｼｮﾝ</source>
        <translation>기본 연결 프로그램</translation>
    </message>
    <message>
        <source>未指定</source>
        <translation>지정 안 됨</translation>
    </message>
</context>
<context>
    <name>BtnRightDlg</name>
    <message>
        <source>連動ｱﾌﾟﾘｹｰｼｮﾝ設定</source>
        <translation>연동 응용 프로그램 설정</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>확인</translation>
    </message>
    <message>
        <source>ｷｬﾝｾﾙ</source>
        <translation>취소</translation>
    </message>
    <message>
        <source>タイトル &#x3000;：</source>
        <translation>제목:</translation>
    </message>
    <message>
        <source>起動ﾌｧｲﾙ名：</source>
        <translation>실행 파일:</translation>
    </message>
    <message>
        <source>参照</source>
        <translation>찾기</translation>
    </message>
    <message>
        <source>すべてのファイル(*.*)</source>
        <translation>모든 파일(*.*)</translation>
    </message>
    <message>
        <source>クリア</source>
        <translation>지우기</translation>
    </message>
    <message>
        <source>ﾗﾝﾁｬｰﾎﾞﾀﾝ1設定</source>
        <translation>실행기 단추 1 설정</translation>
    </message>
    <message>
        <source>ﾗﾝﾁｬｰﾎﾞﾀﾝ2設定</source>
        <translation>실행기 단추 2 설정</translation>
    </message>
    <message>
        <source>ﾗﾝﾁｬｰﾎﾞﾀﾝ3設定</source>
        <translation>실행기 단추 3 설정</translation>
    </message>
    <message>
        <source>ﾗﾝﾁｬｰﾎﾞﾀﾝ4設定</source>
        <translation>실행기 단추 4 설정</translation>
    </message>
</context>
<context>
    <name>BtnRightDlg1</name>
    <message>
        <source>ダイアログ</source>
        <translation>대화 상자</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>확인</translation>
    </message>
    <message>
        <source>ｷｬﾝｾﾙ</source>
        <translation>취소</translation>
    </message>
    <message>
        <source>標準連動エデイタファイル名</source>
        <translation>기본 연동 편집기 파일 이름</translation>
    </message>
    <message>
        <source>参照</source>
        <translation>찾기</translation>
    </message>
    <message>
        <source>すべてのファイル(*.*)</source>
        <translation>모든 파일(*.*)</translation>
    </message>
    <message>
        <source>現在のﾎﾟｼﾞｼｮﾝを保存する。</source>
        <translation>현재 위치를 저장합니다.</translation>
    </message>
    <message>
        <source>つねに手前に表示する。</source>
        <translation>항상 맨 앞에 표시합니다.</translation>
    </message>
</context>
<context>
    <name>Form1</name>
    <message>
        <source>ここにﾌｧｲﾙをﾄﾞﾛｯﾌﾟしてください</source>
        <translation>여기에 파일을 놓으십시오</translation>
    </message>
    <message>
        <source>設定</source>
        <translation>설정</translation>
    </message>
    <message>
        <source>タイトルバー</source>
        <translation>제목 표시줄</translation>
    </message>
    <message>
        <source>ランチャ－１設定</source>
        <translation>실행기 1 설정</translation>
    </message>
    <message>
        <source>ランチャ－２設定</source>
        <translation>실행기 2 설정</translation>
    </message>
    <message>
        <source>ランチャ－３設定</source>
        <translation>실행기 3 설정</translation>
    </message>
    <message>
        <source>ランチャ－４設定</source>
        <translation>실행기 4 설정</translation>
    </message>
    <message>
        <source>バージョン表示</source>
        <translation>버전 보기</translation>
    </message>
    <message>
        <source>終了</source>
        <translation>종료</translation>
    </message>
    <message>
        <source>各種設定</source>
        <translation>설정</translation>
    </message>
</context>
<context>
    <name>Messages</name>
    <message>
        <source>ファイル名が長すぎます（255バイトまで）</source>
        <translation>파일 이름이 너무 깁니다(최대 255바이트)</translation>
    </message>
    <message>
        <source>改行を含む文字列は設定ファイルに保存できません</source>
        <translation>줄 바꿈이 있는 텍스트는 설정 파일에 저장할 수 없습니다</translation>
    </message>
    <message>
        <source>保存先のフォルダーがありません</source>
        <translation>저장할 폴더가 없습니다</translation>
    </message>
    <message>
        <source>同じ名前のフォルダーがあります</source>
        <translation>같은 이름의 폴더가 있습니다</translation>
    </message>
    <message>
        <source>書き込みが許可されていません</source>
        <translation>쓰기 권한이 없습니다</translation>
    </message>
    <message>
        <source>ディスクに空きがありません</source>
        <translation>디스크 공간이 없습니다</translation>
    </message>
    <message>
        <source>ほかのプログラムが保存を終えませんでした</source>
        <translation>다른 프로그램이 저장을 끝내지 않았습니다</translation>
    </message>
    <message>
        <source>ほかのプログラムがファイルを書き換えています</source>
        <translation>다른 프로그램이 파일을 다시 쓰고 있습니다</translation>
    </message>
    <message>
        <source>ファイルが大きすぎます</source>
        <translation>파일이 너무 큽니다</translation>
    </message>
    <message>
        <source>このプログラムに許されたファイルの大きさを超えます</source>
        <translation>이 프로그램이 쓸 수 있는 파일 크기를 넘습니다 (ulimit -f 같은 프로세스의 제한)</translation>
    </message>
    <message>
        <source>設定を保存できませんでした：HOME も XDG_CONFIG_HOME も使えるフォルダーを示していません</source>
        <translation>설정을 저장하지 못했습니다: HOME과 XDG_CONFIG_HOME 모두 사용할 수 있는 폴더를 가리키지 않습니다</translation>
    </message>
    <message>
        <source>保存できない文字が含まれています</source>
        <translation>저장할 수 없는 문자가 있습니다</translation>
    </message>
    <message>
        <source>メモリが足りません</source>
        <translation>메모리가 부족합니다</translation>
    </message>
    <message>
        <source>書き込みに失敗しました</source>
        <translation>쓰기에 실패했습니다</translation>
    </message>
    <message>
        <source>設定を保存できませんでした：設定ファイルの場所がわかりません</source>
        <translation>설정을 저장하지 못했습니다: 설정 파일의 위치를 알 수 없습니다</translation>
    </message>
    <message>
        <source>設定ファイル「%1」に保存できませんでした：%2</source>
        <translation>설정 파일 “%1”에 저장하지 못했습니다: %2</translation>
    </message>
    <message>
        <source>未指定のボタンです</source>
        <translation>지정되지 않은 단추입니다</translation>
    </message>
    <message>
        <source>未指定のランチャーボタンです</source>
        <translation>지정되지 않은 실행기 단추입니다</translation>
    </message>
    <message>
        <source>リストのインデックスが範囲を超えています (%1)</source>
        <translation>목록 인덱스가 범위를 벗어났습니다 (%1)</translation>
    </message>
    <message>
        <source>%1。</source>
        <translation>%1.</translation>
    </message>
    <message>
        <source>&apos;%1&apos; は整数ではありません</source>
        <translation>&apos;%1&apos;은(는) 정수가 아닙니다</translation>
    </message>
    <message>
        <source>選ばれたファイルの名前はこのシステムの文字コードで表せないため使えません。</source>
        <translation>선택한 파일의 이름은 이 시스템의 문자 코드로 나타낼 수 없어 사용할 수 없습니다.</translation>
    </message>
    <message>
        <source>このファイル名には使えない文字があります</source>
        <translation>이 파일 이름에는 사용할 수 없는 문자가 있습니다</translation>
    </message>
    <message>
        <source>NUL文字を含む文字列は設定ファイルに保存できません</source>
        <translation>NUL 문자가 있는 텍스트는 설정 파일에 저장할 수 없습니다</translation>
    </message>
    <message>
        <source>拡張子「%1」の連動ｱﾌﾟﾘｹｰｼｮﾝは設定ファイルに保存できません</source>
        <translation>확장자 “%1”의 연동 응용 프로그램은 설정 파일에 저장할 수 없습니다</translation>
    </message>
    <message>
        <source>このシステムの文字コードで表せない文字を含むため、入力できませんでした</source>
        <translation>이 시스템의 문자 코드로 나타낼 수 없는 문자가 있어 입력하지 못했습니다</translation>
    </message>
    <message>
        <source>このシステムの文字コードで表せない文字（%1）を含むため、入力できませんでした</source>
        <translation>이 시스템의 문자 코드로 나타낼 수 없는 문자(%1)가 있어 입력하지 못했습니다</translation>
    </message>
    <message>
        <source>デスクトップエントリ「%1」はExec行の引用符の中にフィールドコードを置いており、デスクトップエントリではこれが許されないため、ファイルを渡して起動しません</source>
        <translation>데스크톱 항목 “%1”은(는) Exec 줄에서 필드 코드를 따옴표 안에 두고 있어, 데스크톱 항목에서 허용되지 않으므로 파일과 함께 실행하지 않습니다</translation>
    </message>
</context>
</TS>
