// Prints the differential table of regex_object_test.cpp: every case run through node's own
// RegExp with the flags the regex object would use. Run by hand when cases change:
//   node tests/regex/make_differential_table.js > /tmp/table.inc
// and paste the output over the table in the test. Never run by the tests themselves.
'use strict';

// [pattern, subject, caseSensitive, multiline, global]
const cases = [
    ['a.c', 'abc aXc a\nc a\tc', false, true, true],
    ['(\\d+)-(\\d+)', '10-20, 3-4 and 5-', false, true, true],
    ['^\\w+$', 'foo\nbar baz\nqux', false, true, true],
    ['^\\w+$', 'foo\nbar', false, false, true],
    ['a$', 'a\n', false, false, true],
    ['a$', 'a\na', false, true, true],
    ['x*', 'axxb', false, true, true],
    ['a*?', 'aa', false, true, true],
    ['x*', '中x文', false, true, true],
    ['^', 'a\nb\n', false, true, true],
    ['$', 'a\nb', false, true, true],
    ['(a)|(b)', 'ab', false, true, true],
    ['\\u0041\\x42', 'zABz ab', true, true, true],
    ['(a)?\\1b', 'b ab aab', false, true, true],
    ['[]', 'abc', false, true, true],
    ['[^]', 'a\nb', false, true, true],
    ['(?:ab)+', 'ABab abAB', false, true, true],
    ['abc', 'ABC abc aBc', true, true, true],
    ['\\bfoo\\b', 'foo food foo', false, true, true],
    ['a(?=b)', 'ab ac ab', false, true, true],
    ['(?<=\\$)\\d+', '$12 and 34 $5', false, true, true],
    ['<(.*?)>', '<a><bb>\n<c>', false, true, true],
    ['(.*?)</p>', 'x\n y</p>', false, true, true],
    ['主演：(.*?)</p>', '<p>主演：张三</p><p>主演：李四 王五</p>', false, true, true],
    ['电影(abc)', '电影abc 电影ABC 电abc', false, true, true],
    ['\\s+', 'a \t b\nc', false, true, true],
    ['[a-c]+', 'xABCyabc', false, true, true],
    ['(\\w)(\\w)?', 'abc', false, true, true],
    ['a{2,3}', 'aaaaaaa', false, true, true],
    ['.{2}', '中文字a影', false, true, true],
    ['\\d', 'a1b2', false, true, false],
    ['(?<year>\\d{4})年', '2009年 和 1999年', false, true, true],
    ['(a)\\1', 'aA Aa', false, true, true],
    ['(中)(文)?', '中文 中', false, true, true],
    ['[^<]+', '<b>粗体</b>文字', false, true, true],
];

function cString(text) {
    let out = '"';
    let afterHex = false;
    for (const ch of text) {
        const code = ch.codePointAt(0);
        let piece;
        if (ch === '"') piece = '\\"';
        else if (ch === '\\') piece = '\\\\';
        else if (ch === '\n') piece = '\\n';
        else if (ch === '\r') piece = '\\r';
        else if (ch === '\t') piece = '\\t';
        else if (code < 0x20 || code === 0x7f) piece = '\\x' + code.toString(16).padStart(2, '0');
        else piece = ch;
        if (afterHex && /^[0-9a-fA-F]/.test(piece)) out += '" "';
        afterHex = piece.startsWith('\\x');
        out += piece;
    }
    return out + '"';
}

for (const [pattern, subject, caseSensitive, multiline, global] of cases) {
    const flags = (caseSensitive ? '' : 'i') + (multiline ? 'm' : '') + (global ? 'g' : '');
    const re = new RegExp(pattern, flags);
    const matches = [];
    if (global) {
        for (const m of subject.matchAll(re)) matches.push(m);
    } else {
        const m = re.exec(subject);
        if (m) matches.push(m);
    }
    const rows = matches.map((m) => {
        const texts = Array.from(m, (t) => cString(t === undefined ? '' : t)).join(', ');
        return `{${m.index}, {${texts}}}`;
    });
    console.log(`    {${cString(pattern)}, ${cString(subject)}, ${caseSensitive}, ${multiline}, ${global},`);
    console.log(`     {${rows.join(', ')}}},`);
}
