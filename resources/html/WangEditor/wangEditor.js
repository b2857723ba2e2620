// The editor page's side of the program's contract.
//
// The program calls setHtml(text), getHight() and getHtml(); the page answers
// through the object "Interactive" published over the Qt web channel:
// onJsInteractiveCXX(html) with the editor's HTML and onJsInteractiveHight(px)
// with the height of the content, also whenever the user changes the text.
//
// Text given to setHtml comes from other members: it is cleaned of scripts,
// event handlers, frames, forms and every address that is not http(s),
// mailto or an inline picture before the editor sees it.
(function () {
    "use strict";

    var holder = document.getElementById("editor");
    var toolbarSelector = holder.getAttribute("data-toolbar");
    var editable = holder.getAttribute("data-editable") === "true";
    var toolbar = document.getElementById("menu");
    if (!toolbarSelector && toolbar)
        toolbar.parentNode.removeChild(toolbar);

    var quill = new Quill(holder, {
        theme: "snow",
        readOnly: !editable,
        modules: { toolbar: toolbarSelector ? toolbarSelector : false }
    });

    // The editor is one field of a form: Tab and Shift+Tab leave it for the
    // field after or before (the program takes the keyboard on when the page
    // has no next stop), instead of typing a tab or walking the toolbar. The
    // toolbar is for the mouse; its formats have their shortcut keys.
    if (toolbar) {
        var controls = toolbar.querySelectorAll("button, select, [tabindex]");
        for (var c = 0; c < controls.length; ++c)
            controls[c].setAttribute("tabindex", "-1");
    }
    document.addEventListener("keydown", function (event) {
        if (event.key === "Tab" && !event.ctrlKey && !event.altKey && !event.metaKey)
            event.stopPropagation();
    }, true);

    var purifyConfig = {
        ALLOWED_URI_REGEXP: /^(?:https?:|mailto:)/i,
        FORBID_TAGS: ["style", "form", "input", "button", "textarea", "select", "iframe", "frame", "object", "embed",
            "base", "link", "meta"],
        FORBID_ATTR: ["srcset", "action", "formaction", "background", "poster"]
    };
    DOMPurify.addHook("afterSanitizeAttributes", function (node) {
        // Links always leave the editor through a new window, which the
        // program hands to the system browser.
        if (node.tagName === "A" && node.hasAttribute("href")) {
            node.setAttribute("target", "_blank");
            node.setAttribute("rel", "noopener noreferrer");
        }
    });

    var bridge = null;
    var pending = [];
    function call(method, value) {
        if (bridge)
            bridge[method](value);
        else
            pending.push([method, value]);
    }

    function contentHeight() {
        var root = quill.root;
        var bottom = 0;
        for (var i = 0; i < root.children.length; ++i) {
            var child = root.children[i];
            bottom = Math.max(bottom, child.offsetTop + child.offsetHeight);
        }
        var style = window.getComputedStyle(root);
        var height = bottom + parseFloat(style.paddingBottom || "0");
        if (toolbarSelector && toolbar)
            height += toolbar.offsetHeight;
        return Math.ceil(height);
    }

    window.setHtml = function (text) {
        var clean = DOMPurify.sanitize(String(text), purifyConfig);
        quill.setContents(quill.clipboard.convert({ html: clean, text: "" }), "silent");
    };
    window.getHight = function () {
        call("onJsInteractiveHight", contentHeight());
    };
    window.getHtml = function () {
        call("onJsInteractiveCXX", quill.root.innerHTML);
    };

    quill.on("text-change", function () {
        call("onJsInteractiveHight", contentHeight());
    });

    if (typeof QWebChannel !== "undefined" && typeof qt !== "undefined") {
        new QWebChannel(qt.webChannelTransport, function (channel) {
            bridge = channel.objects.Interactive;
            var queued = pending;
            pending = [];
            for (var i = 0; i < queued.length; ++i)
                bridge[queued[i][0]](queued[i][1]);
        });
    }
})();
