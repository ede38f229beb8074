-- The real players' figures, from the analytics lines (docs/analytics.md) loaded one row a line into the
-- table analytics_lines:
--
--   event, type, level, sub_level, score, id, value,      the game's event as it sent it
--   player, session, seq, time, version,                  what the transport added (NULL on older lines)
--   level_list, achievement_list, shop_list,              the line's "remote" object, one column a key
--   shop_screen, level_finish
--
-- The same queries run on a warehouse table with these columns. Each query below starts with a
-- "-- query: NAME" line; tools/lab/lab_events.py runs them in order and reads the result by name.

-- query: event_lines
-- Every line once: a line sent again (the same session and seq) counts once; lines from before the
-- transport added its fields have no player or session and count as one unknown player in one session.
CREATE TEMPORARY VIEW event_lines AS
SELECT event, type, level, sub_level, id,
       COALESCE(player, 'unknown') AS player, COALESCE(session, 'unknown') AS session, time, version,
       level_list, achievement_list, shop_list, shop_screen, level_finish
FROM (SELECT l.*, ROW_NUMBER() OVER (PARTITION BY session, seq ORDER BY time) AS copy
      FROM analytics_lines l) numbered
WHERE seq IS NULL OR session IS NULL OR copy = 1;

-- query: totals
SELECT COUNT(*) AS lines, COUNT(DISTINCT player) AS players, COUNT(DISTINCT session) AS sessions,
       COUNT(DISTINCT version) AS versions, MIN(time) AS first_time, MAX(time) AS last_time
FROM event_lines;

-- query: funnel
-- Each level by level list and remote variant: starts, completions, fails, and the players behind them.
SELECT level_list, achievement_list, shop_list, shop_screen, level_finish, level,
       SUM(CASE WHEN type = 'Start' THEN 1 ELSE 0 END) AS starts,
       SUM(CASE WHEN type = 'Complete' THEN 1 ELSE 0 END) AS completions,
       SUM(CASE WHEN type = 'Fail' THEN 1 ELSE 0 END) AS fails,
       COUNT(DISTINCT CASE WHEN type = 'Start' THEN player END) AS players_started,
       COUNT(DISTINCT CASE WHEN type = 'Complete' THEN player END) AS players_completed
FROM event_lines
WHERE event = 'progression' AND level IS NOT NULL AND level <> ''
GROUP BY level_list, achievement_list, shop_list, shop_screen, level_finish, level
ORDER BY level_list, achievement_list, shop_list, shop_screen, level_finish, level;

-- query: reach
-- Unique players who started each level of a list, whatever the other remote keys were.
SELECT level_list, level, COUNT(DISTINCT player) AS players
FROM event_lines
WHERE event = 'progression' AND type = 'Start' AND level IS NOT NULL AND level <> ''
GROUP BY level_list, level
ORDER BY level_list, level;

-- query: sessions_per_player
SELECT sessions, COUNT(*) AS players
FROM (SELECT player, COUNT(DISTINCT session) AS sessions FROM event_lines GROUP BY player) per_player
GROUP BY sessions
ORDER BY sessions;

-- query: fails_by_hazard
-- The hazard is the fail's own sub-level: the object crushed last, spaces as underscores.
SELECT level_list, level, CASE WHEN sub_level IS NULL OR sub_level = '' THEN '?' ELSE sub_level END AS hazard,
       COUNT(*) AS fails, COUNT(DISTINCT player) AS players
FROM event_lines
WHERE event = 'progression' AND type = 'Fail'
GROUP BY level_list, level, CASE WHEN sub_level IS NULL OR sub_level = '' THEN '?' ELSE sub_level END
ORDER BY level_list, level, fails DESC, hazard;

-- query: design
-- The shop and unlock screens' choices, by design id (a prefix ending in a colon, then the item's name)
-- and the catalogue and schedule in force.
SELECT shop_list, achievement_list, id, COUNT(*) AS events, COUNT(DISTINCT player) AS players
FROM event_lines
WHERE event = 'design' AND id IS NOT NULL
GROUP BY shop_list, achievement_list, id
ORDER BY shop_list, achievement_list, events DESC, id;
