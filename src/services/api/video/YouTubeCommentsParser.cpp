/*
 * Turns one decoded comments response into a page of comments, the token for the next page and the
 * parameters for posting a comment. A single walk over the tree gathers references to comment view
 * models in display order, and those are then joined by key to the comment and toolbar payloads
 * listed in the response's entity mutations. Only when that join yields no comment does a second
 * walk look for the older self-contained renderers, so the two forms never mix in one page.
 * Intermediate results are string views that own no text, so the response must stay alive until
 * they have been copied into QStrings.
 */
#include "services/api/video/YouTubeCommentsParser.h"

#include "services/api/video/VideoParserSupport.h"
#include "services/api/video/YouTubeItemParser.h"

#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace tamro::YouTubeCommentsParser {

using namespace tamro::videoparse;
using YouTubeItemParser::text;

namespace {

// The action texts from one toolbar payload, held apart from the comment because the two arrive
// under different entity keys. Each is absent when its command holds no "action" string.
struct ToolbarSurface
{
    std::optional<std::string_view> like;
    std::optional<std::string_view> unlike;
    std::optional<std::string_view> dislike;
    std::optional<std::string_view> undislike;
};

struct ViewModelRef
{
    JsonValue viewModel;
    // Set only for a view model found inside a thread whose replies hold a token; a bare view
    // model has none.
    std::optional<std::string_view> repliesToken;
};

// Depth-first search for a string under the given key. An object's own member wins over anything
// nested in it, even if the nested one comes earlier in the document; after that, document order
// decides. A member with the right key but a non-string value does not end the search, and its
// contents are searched like the others.
std::optional<std::string_view> firstString(std::string_view key, const JsonValue &value)
{
    if (value.isObject()) {
        if (const auto found = utf8Of(value[key]))
            return found;
        for (const JsonMember member : value.members()) {
            if (auto found = firstString(key, member.value))
                return found;
        }
    } else if (value.isArray()) {
        for (const JsonValue element : value.elements()) {
            if (auto found = firstString(key, element))
                return found;
        }
    }
    return std::nullopt;
}

// Accepts a view model either directly or wrapped once more under the same name: both {commentKey:
// k} and {commentViewModel: {commentKey: k}} give the object holding k. Without a commentKey it
// returns a missing value, since nothing could be joined to its payload.
JsonValue innerCommentViewModel(const JsonValue &value)
{
    if (!value.isObject())
        return {};
    JsonValue model = value;
    const JsonValue inner = value["commentViewModel"];
    // Once an inner object is present, only that one is checked for a commentKey; the outer one is
    // no longer a fallback.
    if (inner.isObject())
        model = inner;
    return model.contains("commentKey") ? model : JsonValue();
}

// The item-list walk for comment view models and the search for the first
// "createCommentParams" text, in one pass that gives what each walk would on
// its own (document order, a mapping before its values). Below a thread or a
// view model no further view models are collected, while the parameter search
// goes on until it has its answer.
struct CommentsWalk
{
    std::vector<ViewModelRef> viewModels;
    std::optional<std::string_view> createCommentParams;
    // One stack shared by all levels of the recursion, which saves a vector per node. Each level
    // must cut it back to the size it found before returning.
    std::vector<JsonValue> children;
};

// The enumerators index both kCommentsKeys and the array of found values, so their order must
// match the key list and the count must stay last.
enum CommentsKey : std::size_t { kThread, kViewModel, kCreateParams, kCommentsKeyCount };

constexpr std::array<std::string_view, kCommentsKeyCount> kCommentsKeys = {
    "commentThreadRenderer", "commentViewModel", "createCommentParams"};

void walkComments(const JsonValue &value, CommentsWalk &walk, bool collecting)
{
    // Read again at every node, so once the parameters are found, later subtrees that are no
    // longer collecting are skipped entirely.
    const bool searching = !walk.createCommentParams;
    if (!collecting && !searching)
        return;
    const NodeKind kind = kindOf(value);
    if (kind == NodeKind::array) {
        // With 5 values already on the stack and 3 elements here, start is 5 and end is 8. Deeper
        // levels push from 8 upwards and cut back to 8, so this range stays valid throughout the
        // loop.
        const std::size_t start = appendContainerElements(value, walk.children);
        const std::size_t end = walk.children.size();
        for (std::size_t i = start; i < end; ++i) {
            // Copied out because the recursive call may grow the vector and move its storage,
            // which would leave a reference into it dangling.
            const JsonValue element = walk.children[i];
            walkComments(element, walk, collecting);
        }
        walk.children.resize(start);
        return;
    }
    if (kind != NodeKind::object)
        return;
    std::array<JsonValue, kCommentsKeyCount> found;
    const std::size_t start = scanMembers(value, kCommentsKeys, found, walk.children);
    const std::size_t end = walk.children.size();

    if (searching && found[kCreateParams].isString()) {
        walk.createCommentParams = found[kCreateParams].stringView();
        // Below a thread or view model the parameters were the only thing still wanted, so the
        // rest of this subtree can be dropped.
        if (!collecting) {
            walk.children.resize(start);
            return;
        }
    }
    if (collecting) {
        if (found[kThread].isObject()) {
            const JsonValue thread = found[kThread];
            const JsonValue model = innerCommentViewModel(thread["commentViewModel"]);
            if (model.exists()) {
                const JsonValue replies = thread["replies"];
                walk.viewModels.push_back({model, replies.isObject() ? firstString("token", replies) : std::nullopt});
            }
            // Collecting stops even if the thread gave no usable view model, so its replies are
            // not listed as top-level comments.
            collecting = false;
        } else if (const JsonValue model = innerCommentViewModel(found[kViewModel]); model.exists()) {
            walk.viewModels.push_back({model, std::nullopt});
            collecting = false;
        }
    }
    // The changed flag covers every member of this object, not just the thread or view model. It
    // is passed by value, so the object's siblings in an enclosing array are still collected.
    for (std::size_t i = start; i < end; ++i) {
        const JsonValue child = walk.children[i];
        walkComments(child, walk, collecting);
    }
    walk.children.resize(start);
}

// Gives a comment only if the id, body text and author name are all present. The other fields may
// be missing. The actions and the replies token stay unset here because they hang on the view
// model, which the caller holds.
std::optional<YouTubeComment> commentFromEntityPayload(const JsonValue &entity)
{
    const JsonValue properties = entity["properties"];
    const JsonValue author = entity["author"];
    if (!properties.isObject())
        return std::nullopt;
    const auto id = utf8Of(properties["commentId"]);
    if (!id)
        return std::nullopt;
    const JsonValue content = properties["content"];
    const auto body = content.isObject() ? utf8Of(content["content"]) : std::nullopt;
    if (!body || !author.isObject())
        return std::nullopt;
    const auto authorName = utf8Of(author["displayName"]);
    if (!authorName)
        return std::nullopt;
    const JsonValue toolbar = entity["toolbar"];

    std::optional<QUrl> avatar;
    if (const auto avatarText = utf8Of(author["avatarThumbnailUrl"]))
        avatar = urlFromText(toQString(*avatarText));

    return YouTubeComment{
        .id = toQString(*id),
        .author = toQString(*authorName),
        .authorAvatarURL = std::move(avatar),
        .text = toQString(*body),
        .publishedText = stringOf(properties["publishedTime"]),
        .likeCountText = stringOf(toolbar["likeCountNotliked"]),
        .authorChannelId = stringOf(author["channelId"]),
        .likeAction = std::nullopt,
        .unlikeAction = std::nullopt,
        .dislikeAction = std::nullopt,
        .undislikeAction = std::nullopt,
        .repliesContinuation = std::nullopt,
    };
}

// Joins view models to payloads by key. The order and choice of comments follow the view models,
// so a payload that none of them names is left out.
QList<YouTubeComment> commentsFromEntityPayloads(const JsonValue &response, const std::vector<ViewModelRef> &viewModels)
{
    std::vector<JsonValue> payloadsInOrder;
    std::unordered_map<std::string_view, JsonValue> payloadsByKey;
    std::unordered_map<std::string_view, ToolbarSurface> surfacesByKey;

    const JsonValue mutations = response.path("frameworkUpdates", "entityBatchUpdate", "mutations");
    if (isObjectList(mutations)) {
        for (const JsonValue mutation : mutations.elements()) {
            const JsonValue payload = mutation["payload"];
            if (!payload.isObject())
                continue;
            const std::optional<std::string_view> key = utf8Of(mutation["entityKey"]);
            const JsonValue comment = payload["commentEntityPayload"];
            if (comment.isObject()) {
                // Kept even without an entity key, since the path without view models needs only
                // the order.
                payloadsInOrder.push_back(comment);
                // A repeated key replaces the earlier payload in the map, while the ordered list
                // keeps both.
                if (key)
                    payloadsByKey.insert_or_assign(*key, comment);
            }
            if (!key)
                continue;
            JsonValue surface = payload["engagementToolbarSurfaceEntityPayload"];
            if (!surface.isObject()) {
                surface = payload["commentSurfaceEntityPayload"];
                if (!surface.isObject())
                    continue;
            }
            surfacesByKey.insert_or_assign(*key, ToolbarSurface{
                                           firstString("action", surface["likeCommand"]),
                                           firstString("action", surface["unlikeCommand"]),
                                           firstString("action", surface["dislikeCommand"]),
                                           firstString("action", surface["undislikeCommand"]),
                                       });
        }
    }

    QList<YouTubeComment> comments;
    if (viewModels.empty()) {
        // No item list to follow: the payloads as they came, without tokens.
        for (const JsonValue &payload : payloadsInOrder) {
            if (auto comment = commentFromEntityPayload(payload))
                comments.append(std::move(*comment));
        }
        return comments;
    }
    for (const ViewModelRef &ref : viewModels) {
        const std::optional<std::string_view> commentKey = utf8Of(ref.viewModel["commentKey"]);
        if (!commentKey)
            continue;
        const auto payload = payloadsByKey.find(*commentKey);
        if (payload == payloadsByKey.end())
            continue;
        std::optional<YouTubeComment> comment = commentFromEntityPayload(payload->second);
        if (!comment)
            continue;
        // A missing or unmatched toolbar key costs the comment its actions, not its place in the
        // list.
        if (const auto surfaceKey = utf8Of(ref.viewModel["toolbarSurfaceKey"])) {
            const auto surface = surfacesByKey.find(*surfaceKey);
            if (surface != surfacesByKey.end()) {
                comment->likeAction = toOptionalQString(surface->second.like);
                comment->unlikeAction = toOptionalQString(surface->second.unlike);
                comment->dislikeAction = toOptionalQString(surface->second.dislike);
                comment->undislikeAction = toOptionalQString(surface->second.undislike);
            }
        }
        comment->repliesContinuation = toOptionalQString(ref.repliesToken);
        comments.append(std::move(*comment));
    }
    return comments;
}

// The older renderer carries its texts inline, so no join is needed, but this reads no actions,
// channel id or replies token from it.
std::optional<YouTubeComment> commentFromLegacyRenderer(const JsonValue &renderer)
{
    const auto id = utf8Of(renderer["commentId"]);
    if (!id)
        return std::nullopt;
    std::optional<QString> body = text(renderer["contentText"]);
    if (!body)
        return std::nullopt;
    std::optional<QString> author = text(renderer["authorText"]);
    if (!author)
        return std::nullopt;
    return YouTubeComment{
        .id = toQString(*id),
        .author = std::move(*author),
        .authorAvatarURL = YouTubeItemParser::thumbnailURLFromThumbnail(renderer["authorThumbnail"]),
        .text = std::move(*body),
        .publishedText = text(renderer["publishedTimeText"]),
        .likeCountText = text(renderer["voteCount"]),
        .authorChannelId = std::nullopt,
        .likeAction = std::nullopt,
        .unlikeAction = std::nullopt,
        .dislikeAction = std::nullopt,
        .undislikeAction = std::nullopt,
        .repliesContinuation = std::nullopt,
    };
}

void collectLegacy(const JsonValue &value, QList<YouTubeComment> &comments)
{
    if (value.isObject()) {
        const JsonValue renderer = value["commentRenderer"];
        if (renderer.isObject()) {
            if (auto comment = commentFromLegacyRenderer(renderer))
                comments.append(std::move(*comment));
            // Stops here even when the renderer gave no comment, so renderers nested inside it,
            // such as replies, are not added to the list.
            return;
        }
        for (const JsonMember member : value.members())
            collectLegacy(member.value, comments);
    } else if (value.isArray()) {
        for (const JsonValue element : value.elements())
            collectLegacy(element, comments);
    }
}

// The last continuation item's token over all actions.
std::optional<std::string_view> nextPageToken(const JsonValue &response)
{
    JsonValue actions = response["onResponseReceivedEndpoints"];
    // The second list is consulted only when the first is not a list of objects, not when the
    // first merely holds no token.
    if (!isObjectList(actions)) {
        actions = response["onResponseReceivedActions"];
        if (!isObjectList(actions))
            return std::nullopt;
    }
    std::optional<std::string_view> token;
    for (const JsonValue action : actions.elements()) {
        JsonValue items = action.path("appendContinuationItemsAction", "continuationItems");
        if (!isObjectList(items)) {
            items = action.path("reloadContinuationItemsCommand", "continuationItems");
            if (!isObjectList(items))
                continue;
        }
        for (const JsonValue item : items.elements()) {
            // Later tokens overwrite earlier ones: items carrying "a" and then "b" give "b". An
            // item without a token leaves the current one in place.
            if (auto found = utf8Of(
                    item.path("continuationItemRenderer", "continuationEndpoint", "continuationCommand", "token")))
                token = found;
        }
    }
    return token;
}

} // namespace

YouTubeCommentsPage parse(const JsonValue &response)
{
    CommentsWalk walk;
    // Only a starting capacity to spare early regrowth; larger responses still make the stack
    // grow.
    walk.children.reserve(256);
    walkComments(response, walk, true);
    QList<YouTubeComment> comments = commentsFromEntityPayloads(response, walk.viewModels);
    // Also reached when view models were found but none matched a usable payload.
    if (comments.isEmpty())
        collectLegacy(response, comments);
    return YouTubeCommentsPage{
        .comments = std::move(comments),
        .continuation = toOptionalQString(nextPageToken(response)),
        .createCommentParams = toOptionalQString(walk.createCommentParams),
    };
}

} // namespace tamro::YouTubeCommentsParser
