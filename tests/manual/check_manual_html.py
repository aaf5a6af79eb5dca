#!/usr/bin/env python3
"""Checks a built manual as a browser would meet it: DIR/index.html has a title and headings,
every link within the page names an anchor of it, no link leads to a Markdown file, every
picture is there, and no picture is left over. Usage: check_manual_html.py DIR"""
import os
import sys
from html.parser import HTMLParser


class Page(HTMLParser):
    def __init__(self):
        super().__init__()
        self.names, self.hrefs, self.pictures, self.headings = set(), [], [], 0
        self.title = ""
        self._in_title = False

    def handle_starttag(self, tag, attrs):
        a = dict(attrs)
        if tag == "a" and a.get("name"):
            self.names.add(a["name"])
        if tag == "a" and a.get("href"):
            self.hrefs.append(a["href"])
        if tag == "img":
            self.pictures.append(a.get("src", ""))
        if tag in ("h1", "h2", "h3"):
            self.headings += 1
        self._in_title = tag == "title"

    def handle_endtag(self, tag):
        self._in_title = False

    def handle_data(self, data):
        if self._in_title:
            self.title += data


def problems(folder):
    index = os.path.join(folder, "index.html")
    if not os.path.isfile(index):
        return [f"{index} is missing"]
    page = Page()
    with open(index, encoding="utf-8") as f:
        page.feed(f.read())
    found = []
    if not page.title.strip():
        found.append("the page has no title")
    if page.headings == 0:
        found.append("the page has no headings")
    for href in page.hrefs:
        if href.startswith("#") and href[1:] not in page.names:
            found.append(f"the link {href} names no anchor of the page")
        if ".md" in href.split("#")[0]:
            found.append(f"the link {href} leads to a Markdown file")
    for src in page.pictures:
        if os.path.isabs(src) or not os.path.isfile(os.path.join(folder, src)):
            found.append(f"the picture {src} is not beside the page")
    images = os.path.join(folder, "images")
    shown = {os.path.normpath(src) for src in page.pictures}
    for name in sorted(os.listdir(images)) if os.path.isdir(images) else []:
        if os.path.normpath(os.path.join("images", name)) not in shown:
            found.append(f"images/{name} is shown nowhere")
    return found


def main():
    found = problems(sys.argv[1])
    for p in found:
        print(p)
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
