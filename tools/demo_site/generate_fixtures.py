#!/usr/bin/env python3
"""Writes the demo site's pages into site/ (GBK bytes, CR LF in the catalogue).

Run once after changing it and commit the output; the pages are kept byte-exact in git.
Everything is derived from fixed tables, so running it again gives the same bytes.

    python3 tools/demo_site/generate_fixtures.py
"""
import base64
import hashlib
import os
import shutil

HERE = os.path.dirname(os.path.abspath(__file__))
SITE = os.path.join(HERE, "site")
CRLF = "\r\n"

CATEGORIES = [  # label, id, pages
    ("动作片", 1, 3), ("喜剧片", 2, 3), ("爱情片", 3, 25), ("科幻片", 4, 3), ("恐怖片", 5, 3),
    ("剧情片", 6, 3), ("战争片", 13, 3), ("其它片", 14, 3), ("国产剧", 9, 3), ("港台剧", 10, 3),
    ("欧美剧", 11, 3), ("日韩剧", 12, 3), ("新马泰", 17, 3),
]
SERIES_IDS = {9, 10, 11, 12, 17}
FILMS_PER_PAGE = 10
ROMANCE_FIRST_PAGE_FILMS = 20

TITLE_HEADS = ["春", "夏", "秋", "冬", "月", "星", "海", "山", "风", "雨", "雪", "花", "城", "夜", "光", "梦"]
TITLE_MIDS = ["之", "的", "与", "在", "下", "上", "中", "外"]
TITLE_TAILS = ["约定", "旅程", "秘密", "传说", "故事", "誓言", "回忆", "守护者", "归来", "告白", "奇缘", "迷城"]
SURNAMES = ["王", "李", "张", "刘", "陈", "杨", "黄", "赵", "周", "吴", "林", "郭"]
GIVEN = ["小明", "嘉欣", "志强", "美玲", "国华", "晓东", "雨婷", "建军", "丽娜", "子轩", "若曦", "天佑"]
REGIONS = ["大陆", "香港", "台湾", "美国", "韩国", "日本", "泰国", "英国"]
BADGES = ["HD", "DVD", "BD", "TS"]


def write(relpath, text, newline="\r\n"):
    """Writes text as GBK; every line end becomes newline (None: the text is written as it is)."""
    path = os.path.join(SITE, relpath)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    if newline is not None:
        text = text.replace("\r\n", "\n").replace("\n", newline)
    data = text.encode("gbk")
    with open(path, "wb") as f:
        f.write(data)


def page(title, body):
    return ("<!DOCTYPE html>\n<html>\n<head>\n"
            "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=gbk\">\n"
            f"<title>{title}</title>\n"
            "<style>body{font-family:sans-serif;margin:0;background:#f4f6f9;color:#222}"
            ".top{background:#1d5fa8;color:#fff;padding:14px 24px;font-size:22px}"
            ".box{margin:16px 24px;padding:12px 16px;background:#fff;border:1px solid #d6dde6}"
            "a{color:#1d5fa8;text-decoration:none}li{margin:4px 0}</style>\n"
            f"</head>\n<body>\n{body}\n</body>\n</html>\n")


# ---------------------------------------------------------------- films and their pages

class Film:
    def __init__(self, number, label, category_id):
        self.number = number
        self.label = label
        self.category_id = category_id
        n = number
        self.title = TITLE_HEADS[n % 16] + TITLE_MIDS[(n // 16) % 8] + TITLE_TAILS[(n * 7) % 12]
        if n % 5 == 0:
            self.title += str(n // 5 % 9 + 2)
        self.actors = " ".join(SURNAMES[(n + k * 5) % 12] + GIVEN[(n * 3 + k) % 12] for k in range(2 + n % 2))
        self.region = REGIONS[(n * 3) % 8]
        self.year = str(1995 + n % 19)
        self.updated = "2013-%02d-%02d" % (1 + n % 12, 1 + (n * 7) % 28)
        self.stars = str(10 * (1 + n % 5))
        if category_id in SERIES_IDS:
            self.status = "更新至%d集" % (8 + n % 30)
        else:
            self.status = BADGES[n % 4]
        self.badge = BADGES[(n + 1) % 4]
        self.path = "/movie/%d.html" % number
        self.blocks = default_blocks(number)


def http_address(n):
    return "http://media.tavoli.test/film/%d.mp4" % n


def ftp_address(n):
    return "ftp://ftp.tavoli.test/film/%d.rmvb" % n


def ed2k_address(n):
    digest = hashlib.md5(b"ed2k%d" % n).hexdigest().upper()
    return "ed2k://|file|film%d.rmvb|%d|%s|/" % (n, 700000000 + n * 1024, digest)


def thunder_address(n):
    inner = ("AA" + http_address(n) + "ZZ").encode("ascii")
    return "thunder://" + base64.b64encode(inner).decode("ascii")


def magnet_address(n, named=False):
    info_hash = hashlib.sha1(b"magnet%d" % n).hexdigest().upper()
    address = "magnet:?xt=urn:btih:" + info_hash
    return address + ("&dn=film%d" % n if named else "")


def default_blocks(n):
    kinds = [http_address, ftp_address, ed2k_address, thunder_address, magnet_address]
    count = 1 + n % 4
    blocks = []
    for b in range(count):
        first = kinds[(n + b) % 5](n * 10 + b)
        if (n + b) % 2:
            blocks.append([first, kinds[(n + b + 2) % 5](n * 10 + b + 5)])
        else:
            blocks.append([first])
    return blocks


def film_page(film):
    scripts = "\n".join("<script type=\"text/javascript\">var GvodUrls = \"%s\";</script> " % "###".join(b)
                        for b in film.blocks)
    body = (f"<div class=\"top\">{film.title}</div>\n<div class=\"box\">\n"
            f"<p>主演：{film.actors}</p>\n<p>类型：{film.label} 地区：{film.region} 上映：{film.year}</p>\n"
            f"<div id=\"player\">\n{scripts}\n</div>\n</div>")
    return page(film.title + " - 在线观看", body)


# ---------------------------------------------------------------- listing markup

def category_item(film):
    lines = [
        " <a href=\"%s\" class=\"i\"><img src=\"/pic/%d.jpg\" alt=\"%s\" /><em class=\"%s\">%s</em></a>"
        % (film.path, film.number, film.title, film.badge.lower(), film.badge),
        " " * 22 + "<div class=\"info\">",
        " " * 22 + "\t<h1 class=\"c0071bc\"><a href=\"%s\">%s</a><em> %s</em></h1>" % (film.path, film.title, film.year),
        " " * 24 + "<div class=\"star\"><p class=\"sar sar%s\"></p></div>" % film.stars,
        " " * 24 + "<p>主演：%s</p>" % film.actors,
        " " * 24 + "<p><b>状态：%s</b><b>地区：%s</b></p>" % (film.status, film.region),
        " " * 24 + "<p><b>类型：%s</b><b>更新：%s</b></p>" % (film.label, film.updated),
    ]
    return "<li>\n" + "\n".join(lines) + "\n" + " " * 20 + "</div>\n</li>"


def search_item(film):
    lines = [
        "<a href=\"%s\" class=\"i\"><img src=\"/pic/%d.jpg\" alt=\"%s\" /><em class=\"%s\">%s</em></a>"
        % (film.path, film.number, film.title, film.badge.lower(), film.badge),
        " " * 12 + "<div class=\"info\">",
        " " * 14 + "<h1 class=\"c0071bc\"><a href=\"%s\">%s</a><em> %s</em></h1>" % (film.path, film.title, film.year),
        " " * 14 + "<div class=\"star\">",
        " " * 16 + "<p class=\"sar sar%s\"></p>" % film.stars,
        " " * 14 + "</div>",
        " " * 14 + "<p>主演：%s</p>" % film.actors,
        " " * 14 + "<p><b>状态：%s</b><b>地区：%s</b></p>" % (film.status, film.region),
        " " * 14 + "<p><b>类型：%s</b><b>更新：%s</b></p>" % (film.label, film.updated),
    ]
    return "<li>\n" + "\n".join(lines) + "\n" + " " * 12 + "</div>\n</li>"


def nav():
    links = " | ".join("<a href=\"/GvodHtml/%d.html\">%s</a>" % (cid, label) for label, cid, _ in CATEGORIES)
    return "<div class=\"nav\"><a href=\"/GvodHtml/15.html\">首页</a> | " + links + "</div>"


def pager(current, total, link):
    parts = ["<div class=\"page\">页次:%d/%d页 " % (current, total)]
    if current > 1:
        parts.append("<a href=\"%s\">上一页</a> " % link(current - 1))
    if current < total:
        parts.append("<a href=\"%s\">下一页</a> " % link(current + 1))
    parts.append("</div>")
    return "".join(parts)


def listing_page(title, items, pager_html):
    body = (f"<div class=\"top\">Tavoli 片库 - {title}</div>\n{nav()}\n<div class=\"box\">\n<ul class=\"list\">\n"
            + "\n".join(items) + "\n</ul>\n" + pager_html + "\n</div>")
    return page(title, body)


def category_link(cid):
    return lambda n: "/GvodHtml/%d.html" % cid if n == 1 else "/GvodHtml/%d_%d.html" % (cid, n)


# ---------------------------------------------------------------- the catalogue

ROMANCE_FIRST_PAGE_BLOCKS = [  # rows 0 to 4 of 爱情片 page 1; README.md lists them
    [[http_address(30001)]],
    [[http_address(30011), ftp_address(30012)]],
    [[ed2k_address(30021)], [thunder_address(30022), magnet_address(30023)]],
    [[http_address(30031)], [ftp_address(30032), ed2k_address(30033)], [magnet_address(30034, named=True)]],
    [[http_address(30041), ftp_address(30042)], [ed2k_address(30043)],
     [thunder_address(30044), magnet_address(30045)], [http_address(30049)]],
]


def build_catalogue():
    films_by_category = {}
    number = 1000
    for label, cid, pages in CATEGORIES:
        pages_films = []
        for p in range(1, pages + 1):
            count = ROMANCE_FIRST_PAGE_FILMS if (cid == 3 and p == 1) else FILMS_PER_PAGE
            row = []
            for _ in range(count):
                number += 1
                row.append(Film(number, label, cid))
            pages_films.append(row)
        films_by_category[cid] = pages_films

    romance = films_by_category[3][0]
    for row, blocks in enumerate(ROMANCE_FIRST_PAGE_BLOCKS):
        romance[row].blocks = blocks
    romance[6].title = "罗密欧&amp;朱丽叶"  # character references stay as the page has them

    for label, cid, pages in CATEGORIES:
        for p, films in enumerate(films_by_category[cid], start=1):
            name = "GvodHtml/%d.html" % cid if p == 1 else "GvodHtml/%d_%d.html" % (cid, p)
            write("catalogue/" + name,
                  listing_page(label, [category_item(f) for f in films], pager(p, pages, category_link(cid))))
            for f in films:
                write("catalogue" + f.path, film_page(f))

    # The start listing: the newest films of every category, no pager; its first film is an action film.
    start = [films_by_category[cid][0][k % FILMS_PER_PAGE] for k, (_, cid, _) in enumerate(CATEGORIES)]
    write("catalogue/GvodHtml/15.html", listing_page("最近更新", [category_item(f) for f in start], ""))

    # Search results, one file per keyword and page: search/<keyword bytes in upper-case hex>_<page>.html.
    everything = [f for _, cid, _ in CATEGORIES for pg in films_by_category[cid] for f in pg]
    searches = {
        "ab": (everything[5:17] + everything[40:45], 12),  # 12 films on page 1, 5 on page 2
        "中": (everything[100:108], 8),
        "爱": (films_by_category[3][0][:15] + films_by_category[3][1][:10] + films_by_category[3][2][:5], 12),
    }
    for keyword, (films, per_page) in searches.items():
        key = keyword.encode("gbk").hex().upper()
        pages = [films[i:i + per_page] for i in range(0, len(films), per_page)]
        for p, chunk in enumerate(pages, start=1):
            link = lambda n, key=key: "/search.asp?page=%d&searchword=%s&searchtype=-1" % (
                n, "".join("%" + key[i:i + 2] for i in range(0, len(key), 2)))
            write("catalogue/search/%s_%d.html" % (key, p),
                  listing_page("搜索结果", [search_item(f) for f in chunk], pager(p, len(pages), link)))
    write("catalogue/search/none.html",
          listing_page("搜索结果", [], "<div class=\"page\">没有找到相关影片，请换个关键词试试。</div>"))

    # Pages for the parser's bad-input cases; no listing links to them.
    sample = films_by_category[3][1][:5]
    items = [category_item(f) for f in sample]
    items[1] = items[1].replace(" " * 24 + "<p>主演", " " * 23 + "<p>主演")  # one space short
    items[3] = items[3].replace("<li>\n <a href", "<li>\n<a href")      # no space before the link
    write("catalogue/GvodHtml/broken.html", listing_page("爱情片", items, pager(1, 2, category_link(3))))
    write("catalogue/GvodHtml/lf.html",
          listing_page("爱情片", [category_item(f) for f in sample], pager(1, 2, category_link(3))), newline="\n")
    write("catalogue/GvodHtml/huge.html",
          listing_page("爱情片", [category_item(f) for f in sample], "<div class=\"page\">页次:1/2000000000页 </div>"))
    write("catalogue/GvodHtml/nopager.html", listing_page("爱情片", [category_item(f) for f in sample], ""))
    write("catalogue/movie/noblock.html", page("暂无片源", "<div class=\"box\">该片暂无片源。</div>"))
    write("catalogue/movie/badblocks.html", page("片源格式不对", "<div class=\"box\">\n"
          "<script>var GvodUrls=\"http://media.tavoli.test/film/1.mp4\";</script> \n"
          "<script>var GvodUrls = \"http://media.tavoli.test/film/2.mp4\";</script>\n"
          "<script>var GvodUrls = \"http://media.tavoli.test/film/3.mp4\n###ftp://ftp.tavoli.test/film/3.rmvb\";"
          "</script> \n</div>"))
    return films_by_category


# ---------------------------------------------------------------- the maker's site

CHANNELS = {
    "tv.html": ("电视直播", ["CCTV-1 综合", "CCTV-5 体育", "湖南卫视", "浙江卫视", "江苏卫视", "东方卫视", "北京卫视"]),
    "uusee1.html": ("uusee直播", ["UUSee 电影台", "UUSee 综艺台", "UUSee 体育台"]),
    "fhsp1.html": ("凤凰视频", ["凤凰卫视中文台", "凤凰卫视资讯台", "凤凰卫视香港台"]),
    "kgyy1.html": ("酷狗音乐", ["热门歌曲", "经典老歌", "网络红歌", "轻音乐"]),
    "wldt1.html": ("在线电台", ["中国之声", "经济之声", "音乐之声", "都市之声"]),
    "qyzx1.html": ("爱奇艺", ["电视剧", "电影", "综艺", "动漫"]),
}


def build_maker():
    links = "".join("<li><a href=\"/tv/%s\">%s</a></li>" % (f, t) for f, (t, _) in CHANNELS.items())
    write("maker/index.html", page("Tavoli影视盒", (
        "<div class=\"top\">Tavoli影视盒 - 看电影，不用等下载</div>\n<div class=\"box\">\n"
        "<p>欢迎使用 Tavoli影视盒！影视盒内含上万部影视和上千个直播电视台，复制下载链接即可在线观看。</p>\n"
        "<ul>" + links + "<li><a href=\"/book\">留言板</a></li></ul>\n</div>")), newline=None)
    for name, (title, items) in CHANNELS.items():
        rows = "".join("<li><a href=\"#ch%d\">%s</a></li>" % (i, t) for i, t in enumerate(items, start=1))
        write("maker/tv/" + name, page(title, "<div class=\"top\">%s</div>\n<div class=\"box\"><ul>%s</ul></div>"
                                       % (title, rows)), newline=None)
    write("maker/book.html", page("留言板", (
        "<div class=\"top\">留言板</div>\n<div class=\"box\">\n"
        "<p><b>影迷小王</b>：很好用，谢谢作者！</p>\n<p><b>路人甲</b>：爱情片第二页打不开了，麻烦看看。</p>\n"
        "<p><b>管理员</b>：已修复，感谢反馈。</p>\n"
        "<form method=\"get\" action=\"/book\"><input type=\"text\" name=\"msg\" size=\"40\">"
        " <input type=\"submit\" value=\"留 言\"></form>\n</div>")), newline=None)
    write("maker/bb1.html", page("Tavoli影视盒 版本", (
        "<div class=\"top\">版本信息</div>\n<div class=\"box\">\n"
        "<p>Tavoli影视盒v{{version}}</p>\r\n<p>Tavoli开始v1.1 </p>\r\n"
        "<p>更新内容：修复若干问题。</p>\n</div>")), newline=None)
    write("maker/download.html", page("Tavoli影视盒 下载", (
        "<div class=\"top\">下载 Tavoli影视盒</div>\n<div class=\"box\">\n"
        "<p>最新版本：<a href=\"#\">Tavoli影视盒 稳定版</a></p>\n</div>")), newline=None)


# ---------------------------------------------------------------- the cloud player

def build_player():
    write("player/vod/index.php", page("云点播", (
        "<div class=\"top\">云点播</div>\n<div class=\"box\">\n"
        "<form id=\"playform\" name=\"playform\" method=\"get\" action=\"/vod/index.php\" accept-charset=\"gbk\">\n"
        "<input type=\"text\" id=\"inputurl\" name=\"inputurl\">\n"
        "<input type=\"submit\" id=\"playsubmit\" name=\"playsubmit\" value=\"点播\">\n"
        "</form>\n{{playing}}\n"
        "<div id=\"layer1\" onclick=\"switchMode()\" style=\"cursor:pointer;margin-top:8px\">{{switch}}</div>\n"
        "<p id=\"mode\">模式 1</p>\n"
        "<script>\nvar mode = 1;\nfunction switchMode() {\n"
        "    var request = new XMLHttpRequest();\n"
        "    request.open(\"GET\", \"/vod/layer1?n=\" + Date.now(), true);\n    request.send();\n"
        "    mode = 3 - mode;\n"
        "    document.getElementById(\"mode\").textContent = document.getElementById(\"mode\")"
        ".textContent.replace(/\\d+$/, String(mode));\n}\n</script>\n</div>")), newline=None)
    write("player/cloud.html", page("云播放", (
        "<div class=\"top\">Tavoli 云播放</div>\n<div class=\"box\"><p>云播放服务正常。</p></div>")),
          newline=None)


def main():
    if os.path.isdir(SITE):
        shutil.rmtree(SITE)
    build_catalogue()
    build_maker()
    build_player()


if __name__ == "__main__":
    main()
