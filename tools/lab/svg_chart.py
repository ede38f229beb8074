"""Small inline SVG charts for the lab's page: lines with intervals over a count axis, and the marks a
level's map needs. Plain text, no library; a chart of 20 points is a few kilobytes."""
import html
import math


def esc(text):
    return html.escape(str(text), quote=True)


def nice_ticks(low, high, count=5, whole=False):
    """Round tick values covering [low, high] (whole numbers only when whole)."""
    if high <= low:
        high = low + 1
    raw = max((high - low) / count, 1 if whole else 0)
    mag = 10 ** math.floor(math.log10(raw))
    step = next(m * mag for m in (1, 2, 2.5, 5, 10) if m * mag >= raw)
    first = math.floor(low / step) * step
    ticks, v = [], first
    while v <= high + step * 1e-9:
        ticks.append(round(v, 10))
        v += step
    if ticks[-1] < high:
        ticks.append(round(v, 10))
    return ticks


def fmt(v):
    return ("%d" % v) if float(v).is_integer() else ("%g" % v)


class Line_Chart:
    """A chart of series over x = 1..n: each series a line of points (None leaves a gap), optionally with
    an interval drawn as a band; bounds as dashed lines; marks as rings around points."""

    def __init__(self, title, x_label, y_label, width=380, height=240, y_range=None, y_format=fmt,
                 x_range=None, whole=False):
        self.title, self.x_label, self.y_label, self.whole = title, x_label, y_label, whole
        self.width, self.height = width, height
        self.y_range, self.y_format, self.x_range = y_range, y_format, x_range
        self.series, self.bounds, self.rings, self.spans = [], [], [], []

    def line(self, label, colour, points, band=None, dash=False, marker=True):
        """points: [(x, y)], y None for a gap; band: [(x, low, high)]; a series without a label is left out of
        the legend."""
        self.series.append((label, colour, points, band or [], dash, marker))

    def bound(self, y, label, x_from=None, x_to=None, colour="#b00020"):
        self.bounds.append((y, label, x_from, x_to, colour))

    def span(self, x, low, high, label, colour="#b00020"):
        """A vertical bound at x from low to high (what a value at x should lie within)."""
        self.spans.append((x, low, high, label, colour))

    def ring(self, x, y, colour="#b00020"):
        self.rings.append((x, y, colour))

    def _legend(self, left):
        """The legend under the title, wrapped to the chart's width: (its SVG, the height it takes)."""
        out, lx, ly = [], left, 24
        for label, colour, _, _, dash, _ in self.series:
            if not label:
                continue
            size = 17 + int(5.6 * len(label)) + 10
            if lx + size > self.width and lx > left:
                lx, ly = left, ly + 13
            out.append('<path d="M%d %dh14" stroke="%s" stroke-width="2"%s/><text x="%d" y="%d">%s</text>' % (
                lx, ly, colour, ' stroke-dasharray="4 2"' if dash else "", lx + 17, ly + 3, esc(label)))
            lx += size
        return out, ly + 12

    def svg(self):
        legend, top = self._legend(46)
        left, right, bottom = 46, 10, 30
        w, h = self.width - left - right, self.height - top - bottom
        xs = [x for s in self.series for x, _ in s[2]] + [x for x, *_ in self.spans]
        x0, x1 = self.x_range or (min(xs or [1]), max(xs or [1]))
        if x1 <= x0:
            x1 = x0 + 1
        if self.y_range:
            y_ticks = nice_ticks(*self.y_range)
        else:
            ys = [y for s in self.series for _, y in s[2] if y is not None]
            ys += [v for s in self.series for _, lo, hi in s[3] for v in (lo, hi)]
            ys += [b[0] for b in self.bounds] + [v for _, lo, hi, *_ in self.spans for v in (lo, hi)]
            y_ticks = nice_ticks(min(ys + [0]), max(ys + [1]), whole=self.whole)
        y0, y1 = y_ticks[0], y_ticks[-1]

        def px(x):
            return left + (x - x0) / (x1 - x0) * w

        def py(y):
            return top + h - (y - y0) / (y1 - y0) * h

        out = ['<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 %d %d" width="%d" height="%d" '
               'font-size="10" font-family="sans-serif">' % (self.width, self.height, self.width, self.height),
               '<text x="%d" y="12" font-size="12" font-weight="bold">%s</text>' % (left, esc(self.title))]
        grid = []
        for t in y_ticks:
            grid.append("M%d %.1fh%d" % (left, py(t), w))
            out.append('<text x="%d" y="%.1f" text-anchor="end">%s</text>' % (left - 4, py(t) + 3,
                                                                               esc(self.y_format(t))))
        step = max(1, int(math.ceil((x1 - x0 + 1) / 10.0)))
        for x in range(int(math.ceil(x0)), int(x1) + 1, step):
            out.append('<text x="%.1f" y="%d" text-anchor="middle">%d</text>' % (px(x), top + h + 12, x))
        out.append('<path d="%s" stroke="#e4e4e4" fill="none"/>' % "".join(grid))
        out.append('<path d="M%d %dv%dh%d" stroke="#555" fill="none"/>' % (left, top, h, w))
        out.append('<text x="%.1f" y="%d" text-anchor="middle">%s</text>' % (left + w / 2, self.height - 6,
                                                                             esc(self.x_label)))
        out.append('<text transform="translate(11 %.1f) rotate(-90)" text-anchor="middle">%s</text>' % (
            top + h / 2, esc(self.y_label)))
        for y, label, xa, xb, colour in self.bounds:
            a, b = px(x0 if xa is None else xa), px(x1 if xb is None else xb)
            out.append('<path d="M%.1f %.1fH%.1f" stroke="%s" stroke-dasharray="4 3" fill="none">'
                       '<title>%s</title></path>' % (a, py(y), b, colour, esc(label)))
        for x, lo, hi, label, colour in self.spans:
            out.append('<path d="M%.1f %.1fV%.1fM%.1f %.1fh8M%.1f %.1fh8" stroke="%s" stroke-width="2" '
                       'fill="none"><title>%s</title></path>' % (px(x), py(lo), py(hi), px(x) - 4, py(lo),
                                                                 px(x) - 4, py(hi), colour, esc(label)))
        for label, colour, points, band, dash, marker in self.series:
            if band:
                upper = " ".join("%.1f,%.1f" % (px(x), py(hi)) for x, _, hi in band)
                lower = " ".join("%.1f,%.1f" % (px(x), py(lo)) for x, lo, _ in reversed(band))
                out.append('<polygon points="%s %s" fill="%s" fill-opacity="0.13"/>' % (upper, lower, colour))
            d, pen = [], "M"
            for x, y in points:
                if y is None:
                    pen = "M"
                    continue
                d.append("%s%.1f %.1f" % (pen, px(x), py(y)))
                pen = "L"
            out.append('<path d="%s" stroke="%s" fill="none" stroke-width="1.5"%s/>' % (
                "".join(d), colour, ' stroke-dasharray="5 3"' if dash else ""))
            if marker:
                out.append('<g fill="%s">%s</g>' % (colour, "".join(
                    '<circle cx="%.1f" cy="%.1f" r="2.2"/>' % (px(x), py(y)) for x, y in points if y is not None)))
        for x, y, colour in self.rings:
            out.append('<circle cx="%.1f" cy="%.1f" r="6" stroke="%s" stroke-width="1.5" fill="none"/>' % (
                px(x), py(y), colour))
        out.extend(legend)
        out.append("</svg>")
        return "".join(out)
