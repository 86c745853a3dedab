// The browser side of page automation. It runs in the browser's isolated application
// world, so its names and the element registry are out of reach of the page's own
// scripts. Requests arrive as base64 of UTF-8 JSON: whatever a value holds is only
// ever data here.
if (!window.__tavoliBridge) {
    window.__tavoliBridge = (function () {
        'use strict';
        var SELECTOR = 'input,form,image,img,button,table,select,textarea,a,div,span,li';
        var KEPT_COLLECTIONS = 16;
        var READABLE = ['name', 'id', 'value', 'href', 'src', 'title', 'outerHTML', 'outerText',
                        'innerHTML', 'innerText', 'type', 'contentEditable'];
        var NUMERIC = ['width', 'height'];
        var WRITABLE = ['value', 'innerHTML', 'innerText', 'outerHTML', 'outerText'];
        var CALLABLE = ['click', 'focus'];
        var CELL_TEXTS = ['outerText', 'outerHTML'];
        var collections = [];

        function text(v) {
            return v === null || v === undefined ? '' : String(v);
        }

        function attribute(el, name) {
            return el.getAttribute ? text(el.getAttribute(name)) : '';
        }

        // An input's type as the page wrote it; a missing attribute reads as "text".
        function inputType(el) {
            var written = el.getAttribute('type');
            return written === null ? text(el.type) : written;
        }

        function describe(items, el, frame) {
            items.push(el);
            var tag = el.nodeType === 9 ? '#document' : text(el.localName).toLowerCase();
            return {
                h: items.length - 1,
                tag: tag,
                type: tag === 'input' ? inputType(el) : '',
                id: attribute(el, 'id'),
                name: attribute(el, 'name'),
                frame: frame
            };
        }

        function collectDocument(doc, frame, items) {
            var result = {frame: frame, elements: [], body: null, doc: describe(items, doc, frame)};
            var body = doc.body;
            if (body) {
                var found = body.querySelectorAll(SELECTOR);
                for (var i = 0; i < found.length; ++i) result.elements.push(describe(items, found[i], frame));
                result.body = describe(items, body, frame);
            }
            return result;
        }

        function collect(token) {
            var items = [];
            var documents = [collectDocument(document, 0, items)];
            var frames = window.frames;
            for (var i = 0; i < frames.length; ++i) {
                try {
                    // A frame from another site throws here and gives nothing.
                    var doc = frames[i].document;
                    if (doc) documents.push(collectDocument(doc, i + 1, items));
                } catch (e) {
                }
            }
            collections.push({token: token, items: items});
            while (collections.length > KEPT_COLLECTIONS) collections.shift();
            return {ok: true, documents: documents};
        }

        // The element, or null once it belongs to a document that has been navigated away.
        function lookup(token, handle) {
            for (var i = collections.length - 1; i >= 0; --i) {
                if (collections[i].token !== token) continue;
                var el = collections[i].items[handle];
                if (!el) return null;
                var doc = el.nodeType === 9 ? el : el.ownerDocument;
                return doc && doc.defaultView ? el : null;
            }
            return null;
        }

        function has(list, name) {
            return list.indexOf(name) >= 0;
        }

        function flagged(request) {
            return request.flag === true || request.flag === false;
        }

        function perform(request) {
            var el = lookup(request.token, request.h);
            if (!el) return {ok: false};
            var p = request.prop;
            switch (request.op) {
            case 'read':
                if (!has(READABLE, p)) return {ok: false};
                if (p === 'id' || p === 'name') return {ok: true, text: attribute(el, p)};
                return {ok: p in el, text: text(el[p])};
            case 'readNumber':
                if (!has(NUMERIC, p)) return {ok: false};
                return {ok: p in el, number: Math.trunc(Number(el[p])) || 0};
            case 'write':
                if (!has(WRITABLE, p) || !(p in el)) return {ok: false};
                el[p] = text(request.text);
                return {ok: true};
            case 'call':
                if (!has(CALLABLE, p) || typeof el[p] !== 'function') return {ok: false};
                el[p]();
                return {ok: true};
            case 'visible':
                if (!el.style) return {ok: false};
                if (flagged(request)) el.style.display = request.flag ? 'block' : 'none';
                return {ok: true, number: el.style.display === 'none' ? 0 : 1};
            case 'disabled':
            case 'checked':
                if (!(request.op in el)) return {ok: false};
                if (flagged(request)) el[request.op] = request.flag;
                return {ok: true, number: el[request.op] ? 1 : 0};
            case 'optionCount':
                return {ok: !!el.options, number: el.options ? el.options.length : 0};
            case 'selectedIndex':
                if (!('selectedIndex' in el)) return {ok: false};
                if (flagged(request)) el.selectedIndex = request.first;
                return {ok: true, number: el.selectedIndex};
            case 'optionText':
                var option = el.options ? el.options[request.first] : null;
                return {ok: !!option, text: option ? text(option.text) : ''};
            case 'rowCount':
                return {ok: !!el.rows, number: el.rows ? el.rows.length : 0};
            case 'cellCount':
                var row = el.rows ? el.rows[request.first] : null;
                return {ok: !!row, number: row ? row.cells.length : 0};
            case 'cell':
                var cells = el.rows && el.rows[request.first] ? el.rows[request.first].cells : null;
                var cell = cells ? cells[request.second] : null;
                if (!cell || !has(CELL_TEXTS, p)) return {ok: false};
                return {ok: true, text: text(cell[p])};
            }
            return {ok: false};
        }

        function decode(encoded) {
            var binary = atob(encoded);
            var bytes = new Uint8Array(binary.length);
            for (var i = 0; i < binary.length; ++i) bytes[i] = binary.charCodeAt(i);
            return JSON.parse(new TextDecoder('utf-8').decode(bytes));
        }

        return {
            run: function (encoded) {
                var answer;
                try {
                    var request = decode(encoded);
                    answer = request.cmd === 'collect' ? collect(request.token) : perform(request);
                } catch (e) {
                    answer = {ok: false};
                }
                return JSON.stringify(answer);
            }
        };
    })();
}
